#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class QIODevice;

// Signatures of update files (Ed25519 through libsodium). What is signed is a small record, the
// `.sig` file served beside the update: the form, the file's name in small letters, a version
// that only grows, an expiry date, the file's size and SHA-256, and the id of the signing key. So
// a signed file served under another name, an older version served again, a record kept for
// ever, and a file changed after signing are all told apart from the real thing.
namespace painel::assinatura {

inline constexpr int TamanhoChavePublica = 32;
inline constexpr int TamanhoChaveSecreta = 64;
inline constexpr int TamanhoAssinatura = 64;
inline constexpr int TamanhoSha256 = 32;

struct ParDeChaves {
    QByteArray publica;
    QByteArray secreta;
};

ParDeChaves novoPar();

// The text form of a key (base64), as PAINEL.INI and the key files hold it.
QString paraTexto(const QByteArray& chave);
// The key of a text form; none when the text is not base64 of exactly `tamanho` bytes, or, for a
// public key, not a point that a signature can be checked against (a weak, small-order key).
std::optional<QByteArray> deTexto(const QString& texto, int tamanho);
// The public keys of PAINEL.INI's ChavePublica: one or more text forms separated by commas, so
// that a new vendor key can be listed beside the old one. None when any of them is no key.
std::optional<QList<QByteArray>> chavesDeTexto(const QString& texto);
// A key's id: the first 16 hex digits of its SHA-256.
QByteArray idDaChave(const QByteArray& publica);

// The SHA-256 of `conteudo` from its current position to its end; empty when it cannot be read.
QByteArray sha256De(QIODevice& conteudo);

struct Registro {
    QString nome;  // in small letters
    quint64 versao = 0;
    QDate validade;  // the last day it is accepted
    qint64 tamanho = 0;
    QByteArray sha256;  // 32 bytes
};

// The record of a file named `nome` whose bytes `conteudo` holds from its current position to its
// end. Raises painel::Erro when they cannot be read.
Registro registroDe(const QString& nome, quint64 versao, const QDate& validade, QIODevice& conteudo);

// The `.sig` text of `registro`, signed with `secreta`. Raises painel::Erro for a bad key.
QByteArray assinarRegistro(const Registro& registro, const QByteArray& secreta);

struct Verificacao {
    std::optional<Registro> registro;  // set when the record is whole and signed by one of the keys
    QString falha;                     // why not
};
// Reads a `.sig` text and checks its signature against the listed keys.
Verificacao verificarRegistro(const QByteArray& texto, const QList<QByteArray>& chaves);

// A secret key file: the text form on one line, readable by its owner only, written whole.
// Both raise painel::Erro (75) on failure; `lerChaveSecreta` also when the file holds no key.
void gravarChaveSecreta(const QString& caminhoHost, const QByteArray& secreta);
QByteArray lerChaveSecreta(const QString& caminhoHost);

}  // namespace painel::assinatura
