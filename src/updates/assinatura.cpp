/*
 * Signs and checks the `.sig` records of update files with libsodium's Ed25519, and reads and
 * writes the key files. `registroDe` hashes the file from the device's current position in 64 KiB
 * blocks to build a `Registro`. `assinarRegistro` turns that record into the signed body with
 * `corpo`, signs it detached and appends an `assinatura=` line. `verificarRegistro` parses the
 * lines in a fixed order, picks the listed key whose id matches, rebuilds the body from the parsed
 * values and requires it to equal the received bytes before checking the signature. Each function
 * that calls into libsodium first calls `iniciarSodium`.
 */
#include "updates/assinatura.h"

#include "platform/erro.h"
#include "platform/gravacao.h"

#include <QFile>
#include <algorithm>
#include <QSaveFile>
#include <sodium.h>

namespace painel::assinatura {

namespace {

// The read buffer of `sha256De`: 64 KiB, so memory stays fixed whatever the file's size.
constexpr qint64 TamanhoBloco = 1 << 16;
// These tie the header's sizes to libsodium's own, so a mismatch fails the build instead of
// overrunning a buffer.
static_assert(TamanhoChavePublica == crypto_sign_PUBLICKEYBYTES);
static_assert(TamanhoChaveSecreta == crypto_sign_SECRETKEYBYTES);
static_assert(TamanhoAssinatura == crypto_sign_BYTES);

// `sodium_init` returns 1 when it has already run, so calling it before every use costs little;
// only a negative result is a failure.
void iniciarSodium() {
    if (sodium_init() < 0)
        throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Falha ao iniciar a biblioteca criptográfica"));
}

const unsigned char* bytes(const QByteArray& dados) {
    return reinterpret_cast<const unsigned char*>(dados.constData());
}

// The first line of every record; `verificarRegistro` refuses any text whose first line differs.
const QByteArray Forma = "PAINEL-ASSINATURA 1";

// The record's lines before the signature, in their order, each ended by a line feed: exactly
// the bytes that are signed.
QByteArray corpo(const Registro& r, const QByteArray& idChave) {
    // The field order must match `Campos` in `verificarRegistro`, or no record will verify;
    // version 7 is written as "versao=7", with no sign and no leading zero.
    return Forma + "\nnome=" + r.nome.toUtf8() + "\nversao=" + QByteArray::number(r.versao) + "\nvalidade=" +
           r.validade.toString(Qt::ISODate).toLatin1() + "\ntamanho=" + QByteArray::number(r.tamanho) + "\nsha256=" +
           r.sha256.toHex() + "\nchave=" + idChave + '\n';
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
    // With `AbortOnBase64DecodingErrors` a stray character fails the decode instead of being
    // skipped; 44 base64 characters give the 32 bytes of a public key, and 88 give a 64-byte
    // secret key.
    const auto decodificado = QByteArray::fromBase64Encoding(texto.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decodificado || decodificado.decoded.size() != tamanho || texto.isEmpty())
        return std::nullopt;
    iniciarSodium();
    // Only a public-key size is checked as a curve point; a 64-byte secret key skips this test.
    if (tamanho == TamanhoChavePublica && crypto_core_ed25519_is_valid_point(bytes(decodificado.decoded)) != 1)
        return std::nullopt;
    return decodificado.decoded;
}

std::optional<QList<QByteArray>> chavesDeTexto(const QString& texto) {
    QList<QByteArray> chaves;
    // `SkipEmptyParts` drops "a,,b" gaps and a trailing comma, but a part of only spaces trims to
    // empty, `deTexto` refuses it, and the whole list is refused.
    for (const QString& parte : texto.split(u',', Qt::SkipEmptyParts)) {
        const auto chave = deTexto(parte.trimmed(), TamanhoChavePublica);
        if (!chave)
            return std::nullopt;
        chaves << *chave;
    }
    // Text that is empty or holds only commas yields no key at all, which counts as no list.
    if (chaves.isEmpty())
        return std::nullopt;
    return chaves;
}

QByteArray idDaChave(const QByteArray& publica) {
    iniciarSodium();
    unsigned char resumo[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(resumo, bytes(publica), std::size_t(publica.size()));
    // The first 8 of the 32 digest bytes, as 16 lowercase hex digits; signer and verifier both
    // compute ids here, so they compare byte for byte.
    return QByteArray(reinterpret_cast<const char*>(resumo), 8).toHex();
}

QByteArray sha256De(QIODevice& conteudo) {
    iniciarSodium();
    crypto_hash_sha256_state estado;
    crypto_hash_sha256_init(&estado);
    QByteArray bloco(TamanhoBloco, Qt::Uninitialized);
    for (;;) {
        // A read error returns an empty hash, which `registroDe` turns into an error; a read of 0
        // bytes marks the end.
        const qint64 lidos = conteudo.read(bloco.data(), TamanhoBloco);
        if (lidos < 0)
            return {};
        if (lidos == 0)
            break;
        crypto_hash_sha256_update(&estado, bytes(bloco), std::size_t(lidos));
    }
    QByteArray resumo(TamanhoSha256, Qt::Uninitialized);
    crypto_hash_sha256_final(&estado, reinterpret_cast<unsigned char*>(resumo.data()));
    return resumo;
}

Registro registroDe(const QString& nome, quint64 versao, const QDate& validade, QIODevice& conteudo) {
    // The size is how far the position moves while hashing: at position 100 of a 1000-byte file,
    // `tamanho` is 900.
    const qint64 inicio = conteudo.pos();
    Registro r{nome.toLower(), versao, validade, 0, sha256De(conteudo)};
    r.tamanho = conteudo.pos() - inicio;
    // A successful hash always has 32 bytes, so empty means the read failed.
    if (r.sha256.isEmpty())
        throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Não foi possível ler o arquivo a assinar."));
    return r;
}

QByteArray assinarRegistro(const Registro& registro, const QByteArray& secreta) {
    iniciarSodium();
    if (secreta.size() != TamanhoChaveSecreta)
        throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Chave secreta inválida."));
    // An Ed25519 secret key holds its public key in its second half.
    const QByteArray mensagem = corpo(registro, idDaChave(secreta.right(TamanhoChavePublica)));
    QByteArray assinatura(TamanhoAssinatura, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char*>(assinatura.data()), nullptr, bytes(mensagem),
                         std::size_t(mensagem.size()), bytes(secreta));
    // The signature goes after the signed body; the verifier cuts the message at "\nassinatura=".
    return mensagem + "assinatura=" + assinatura.toBase64() + '\n';
}

Verificacao verificarRegistro(const QByteArray& texto, const QList<QByteArray>& chaves) {
    iniciarSodium();
    const auto recusar = [](const QString& falha) { return Verificacao{std::nullopt, falha}; };
    // The final line feed leaves an empty last element, which is dropped; a second trailing feed
    // adds an extra line and the record is refused.
    QList<QByteArray> linhas = texto.split('\n');
    if (!linhas.isEmpty() && linhas.back().isEmpty())
        linhas.removeLast();
    static const QList<QByteArray> Campos = {"nome", "versao", "validade", "tamanho", "sha256", "chave", "assinatura"};
    if (linhas.size() != Campos.size() + 1 || linhas[0] != Forma)
        return recusar(QStringLiteral("assinatura em formato desconhecido (não é um registro assinado)"));
    QList<QByteArray> valores;
    for (qsizetype i = 0; i < Campos.size(); ++i) {
        if (!linhas[i + 1].startsWith(Campos[i] + '='))
            return recusar(QStringLiteral("assinatura em formato desconhecido (falta %1)").arg(QString::fromLatin1(Campos[i])));
        // Only the "name=" prefix is stripped, so a value may itself contain '='.
        valores << linhas[i + 1].mid(Campos[i].size() + 1);
    }
    Registro r;
    bool versaoOk = false, tamanhoOk = false;
    r.nome = QString::fromUtf8(valores[0]);
    r.versao = valores[1].toULongLong(&versaoOk);
    r.validade = QDate::fromString(QString::fromLatin1(valores[2]), Qt::ISODate);
    r.tamanho = valores[3].toLongLong(&tamanhoOk);
    r.sha256 = QByteArray::fromHex(valores[4]);
    const auto assinatura = QByteArray::fromBase64Encoding(valores[6], QByteArray::AbortOnBase64DecodingErrors);
    // `fromHex` skips characters it cannot read, so the hex is also compared with its lowercase
    // re-encoding: uppercase or stray characters are refused.
    if (!versaoOk || !tamanhoOk || r.tamanho < 0 || !r.validade.isValid() || r.sha256.size() != TamanhoSha256 ||
        valores[4] != r.sha256.toHex() || !assinatura || assinatura.decoded.size() != TamanhoAssinatura)
        return recusar(QStringLiteral("assinatura com campos inválidos"));
    // The key is chosen by its id; when two listed keys share an id, the first one is used.
    const auto chave =
        std::find_if(chaves.begin(), chaves.end(), [&](const QByteArray& c) { return idDaChave(c) == valores[5]; });
    if (chave == chaves.end())
        return recusar(QStringLiteral("assinada com uma chave que PAINEL.INI não lista"));
    // What is checked is the text as received; it must also be exactly the text of the values read
    // (no sign, no leading zero), so that what verified is what is used.
    const QByteArray mensagem = texto.left(texto.indexOf("\nassinatura=") + 1);
    // For example, "versao=007" parses as 7 but rebuilds as "versao=7", so the texts differ and
    // the record is refused.
    if (mensagem != corpo(r, valores[5]))
        return recusar(QStringLiteral("assinatura com campos inválidos"));
    if (crypto_sign_verify_detached(bytes(assinatura.decoded), bytes(mensagem), std::size_t(mensagem.size()), bytes(*chave)) != 0)
        return recusar(QStringLiteral("a assinatura não confere com a chave pública"));
    // On success `falha` is left empty.
    return {r, {}};
}

void gravarChaveSecreta(const QString& caminhoHost, const QByteArray& secreta) {
    QSaveFile arquivo(caminhoHost);
    // The chain stops at the first step that fails; owner-only permissions are asked for before
    // any key byte is written.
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
    // `trimmed` removes the line feed that `gravarChaveSecreta` adds.
    const auto chave = deTexto(QString::fromLatin1(arquivo.readAll().trimmed()), TamanhoChaveSecreta);
    if (!chave)
        throw Erro(erros::ErroAcessoCaminho, QStringLiteral("%1 não contém uma chave secreta.").arg(caminhoHost));
    return *chave;
}

}  // namespace painel::assinatura
