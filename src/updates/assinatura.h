#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QIODevice;

// Signatures of update files (Ed25519 through libsodium, in its pre-hashed form so that a large
// file is read in pieces). The signed message is the file's name in small letters, a NUL byte and
// the file's bytes: a signed file served under another name does not verify.
namespace painel::assinatura {

inline constexpr int TamanhoChavePublica = 32;
inline constexpr int TamanhoChaveSecreta = 64;
inline constexpr int TamanhoAssinatura = 64;

struct ParDeChaves {
    QByteArray publica;
    QByteArray secreta;
};

ParDeChaves novoPar();

// The text form of a key (base64), as PAINEL.INI and the key files hold it.
QString paraTexto(const QByteArray& chave);
// The key of a text form; none when the text is not base64 of exactly `tamanho` bytes.
std::optional<QByteArray> deTexto(const QString& texto, int tamanho);

// Both read `conteudo` from its current position to its end. `assinar` raises painel::Erro when
// the content cannot be read.
QByteArray assinar(const QByteArray& secreta, const QString& nome, QIODevice& conteudo);
// False for a signature or key of the wrong size, a read failure or a signature that does not verify.
bool confere(const QByteArray& publica, const QString& nome, QIODevice& conteudo, const QByteArray& assinatura);

// A secret key file: the text form on one line, readable by its owner only, written whole.
// Both raise painel::Erro (75) on failure; `lerChaveSecreta` also when the file holds no key.
void gravarChaveSecreta(const QString& caminhoHost, const QByteArray& secreta);
QByteArray lerChaveSecreta(const QString& caminhoHost);

}  // namespace painel::assinatura
