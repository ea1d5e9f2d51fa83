#include "updates/assinatura.h"

#include "platform/erro.h"
#include "platform/gravacao.h"

#include <QFile>
#include <QSaveFile>
#include <sodium.h>

namespace painel::assinatura {

namespace {

constexpr qint64 TamanhoBloco = 1 << 16;
static_assert(TamanhoChavePublica == crypto_sign_PUBLICKEYBYTES);
static_assert(TamanhoChaveSecreta == crypto_sign_SECRETKEYBYTES);
static_assert(TamanhoAssinatura == crypto_sign_BYTES);

void iniciarSodium() {
    if (sodium_init() < 0)
        throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Falha ao iniciar a biblioteca criptográfica"));
}

const unsigned char* bytes(const QByteArray& dados) {
    return reinterpret_cast<const unsigned char*>(dados.constData());
}

// The name and the content, fed into the pre-hash; false when the content cannot be read.
bool alimentar(crypto_sign_state& estado, const QString& nome, QIODevice& conteudo) {
    QByteArray mensagemNome = nome.toLower().toUtf8();
    mensagemNome.append('\0');
    crypto_sign_update(&estado, bytes(mensagemNome), size_t(mensagemNome.size()));
    QByteArray bloco(TamanhoBloco, Qt::Uninitialized);
    for (;;) {
        const qint64 lidos = conteudo.read(bloco.data(), TamanhoBloco);
        if (lidos < 0)
            return false;
        if (lidos == 0)
            return conteudo.atEnd();
        crypto_sign_update(&estado, bytes(bloco), size_t(lidos));
    }
}

}  // namespace

ParDeChaves novoPar() {
    iniciarSodium();
    ParDeChaves par{QByteArray(TamanhoChavePublica, Qt::Uninitialized), QByteArray(TamanhoChaveSecreta, Qt::Uninitialized)};
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(par.publica.data()),
                        reinterpret_cast<unsigned char*>(par.secreta.data()));
    return par;
}

QString paraTexto(const QByteArray& chave) { return QString::fromLatin1(chave.toBase64()); }

std::optional<QByteArray> deTexto(const QString& texto, int tamanho) {
    const auto decodificado = QByteArray::fromBase64Encoding(texto.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decodificado || decodificado.decoded.size() != tamanho || texto.isEmpty())
        return std::nullopt;
    return decodificado.decoded;
}

QByteArray assinar(const QByteArray& secreta, const QString& nome, QIODevice& conteudo) {
    iniciarSodium();
    if (secreta.size() != TamanhoChaveSecreta)
        throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Chave secreta inválida."));
    crypto_sign_state estado;
    crypto_sign_init(&estado);
    if (!alimentar(estado, nome, conteudo))
        throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Não foi possível ler o arquivo a assinar."));
    QByteArray assinatura(TamanhoAssinatura, Qt::Uninitialized);
    crypto_sign_final_create(&estado, reinterpret_cast<unsigned char*>(assinatura.data()), nullptr, bytes(secreta));
    return assinatura;
}

bool confere(const QByteArray& publica, const QString& nome, QIODevice& conteudo, const QByteArray& assinatura) {
    iniciarSodium();
    if (publica.size() != TamanhoChavePublica || assinatura.size() != TamanhoAssinatura)
        return false;
    crypto_sign_state estado;
    crypto_sign_init(&estado);
    if (!alimentar(estado, nome, conteudo))
        return false;
    return crypto_sign_final_verify(&estado, bytes(assinatura), bytes(publica)) == 0;
}

void gravarChaveSecreta(const QString& caminhoHost, const QByteArray& secreta) {
    QSaveFile arquivo(caminhoHost);
    const bool gravado = arquivo.open(QIODevice::WriteOnly) &&
                         arquivo.setPermissions(QFile::ReadOwner | QFile::WriteOwner) &&
                         arquivo.write(paraTexto(secreta).toLatin1() + '\n') >= 0 && confirmarGravacao(arquivo);
    if (!gravado)
        throw Erro(erros::ErroAcessoCaminho,
                   QStringLiteral("Não foi possível gravar a chave secreta em %1: %2").arg(caminhoHost, arquivo.errorString()));
}

QByteArray lerChaveSecreta(const QString& caminhoHost) {
    QFile arquivo(caminhoHost);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Erro(erros::ErroAcessoCaminho,
                   QStringLiteral("Não foi possível ler a chave secreta %1: %2").arg(caminhoHost, arquivo.errorString()));
    const auto chave = deTexto(QString::fromLatin1(arquivo.readAll().trimmed()), TamanhoChaveSecreta);
    if (!chave)
        throw Erro(erros::ErroAcessoCaminho, QStringLiteral("%1 não contém uma chave secreta.").arg(caminhoHost));
    return *chave;
}

}  // namespace painel::assinatura
