/*
 * Wraps libsodium's Argon2id and base64 routines to hash secrets into PHC strings and to check
 * them. resumir derives a 32-byte hash from the UTF-8 text with the given salt and cost, then puts
 * cabecalho in front of it. cabecalho writes the cost, with memory in KiB, and the salt in
 * unpadded base64. confere hands the stored string back to libsodium, which reads salt and cost
 * from it. The functions that salt, hash or verify first run iniciarSodium, which raises Erro when
 * the library cannot start.
 */
#include "access/resumo.h"

#include "platform/erro.h"

#include <sodium.h>

namespace painel::resumo {

namespace {

// One error number covers two failures: the library not starting and a hash that cannot be made
// for lack of memory.
constexpr int MemoriaInsuficiente = 7;
constexpr int VarianteBase64 = sodium_base64_VARIANT_ORIGINAL_NO_PADDING;
constexpr size_t TamanhoResumo = 32;
const QString Prefixo = QStringLiteral(crypto_pwhash_argon2id_STRPREFIX);

void iniciarSodium() {
    if (sodium_init() < 0)
        throw Erro(MemoriaInsuficiente, QStringLiteral("Falha ao iniciar a biblioteca criptográfica"));
}

}  // namespace

Custo custoPadrao() {
    // Memory is kept in KiB because the header's m= field is written in KiB; resumir multiplies it
    // back to bytes.
    if (qEnvironmentVariableIntValue("PAINEL_ARGON2_RAPIDO") == 1)
        return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN / 1024};
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024};
}

QByteArray salAleatorio() {
    iniciarSodium();
    QByteArray sal(crypto_pwhash_SALTBYTES, Qt::Uninitialized);
    randombytes_buf(sal.data(), size_t(sal.size()));
    return sal;
}

QString resumir(const QString& texto, const QByteArray& sal, const Custo& custo) {
    iniciarSodium();
    const QByteArray bytes = texto.toUtf8();
    QByteArray saida(TamanhoResumo, Qt::Uninitialized);
    if (crypto_pwhash(reinterpret_cast<unsigned char*>(saida.data()), TamanhoResumo,
                      bytes.constData(), size_t(bytes.size()),
                      reinterpret_cast<const unsigned char*>(sal.constData()), custo.passagens,
                      size_t(custo.memoriaKiB * 1024), crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw Erro(MemoriaInsuficiente, QStringLiteral("Memória insuficiente"));
    // The header and the hash are joined with nothing between them, because cabecalho already ends
    // in '$'.
    return cabecalho(sal, custo) + paraBase64(saida);
}

QString cabecalho(const QByteArray& sal, const Custo& custo) {
    // p=1 is written because crypto_pwhash always runs Argon2 with a single lane.
    return QStringLiteral("%1v=19$m=%2,t=%3,p=1$%4$")
        .arg(Prefixo)
        .arg(custo.memoriaKiB)
        .arg(custo.passagens)
        .arg(paraBase64(sal));
}

QString cabecalhoDe(const QString& armazenado) {
    // Keeps everything up to and including the last '$', which is the header before the hash
    // value. A string with no '$' gives -1 + 1 = 0, so the result is empty.
    return armazenado.left(armazenado.lastIndexOf(QLatin1Char('$')) + 1);
}

bool ehResumo(const QString& armazenado) {
    return armazenado.startsWith(Prefixo);
}

bool confere(const QString& resumoArmazenado, const QString& texto) {
    if (!ehResumo(resumoArmazenado))
        return false;
    iniciarSodium();
    // Latin-1 is enough here because a PHC string holds only ASCII.
    const QByteArray resumo = resumoArmazenado.toLatin1();
    const QByteArray bytes = texto.toUtf8();
    return crypto_pwhash_str_verify(resumo.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

bool iguais(const QString& a, const QString& b) {
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    // The length of a hash is no secret: all hashes of one installation have the same.
    return x.size() == y.size() && sodium_memcmp(x.constData(), y.constData(), size_t(x.size())) == 0;
}

QString paraBase64(const QByteArray& bytes) {
    // sodium_base64_ENCODED_LEN counts the closing NUL, so the buffer ends in one and fromLatin1
    // on constData stops there.
    QByteArray saida(qsizetype(sodium_base64_ENCODED_LEN(size_t(bytes.size()), VarianteBase64)),
                     Qt::Uninitialized);
    sodium_bin2base64(saida.data(), size_t(saida.size()),
                      reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()),
                      VarianteBase64);
    return QString::fromLatin1(saida.constData());
}

QByteArray deBase64(const QString& texto) {
    const QByteArray entrada = texto.toLatin1();
    // Decoded bytes never outnumber the input characters, so a buffer of the input's size is
    // enough; it is cut to the real length afterwards.
    QByteArray saida(entrada.size(), Qt::Uninitialized);
    size_t tamanho = 0;
    // No characters are passed as ignorable, so any character outside the alphabet, a blank
    // included, fails the decode and gives an empty array.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(saida.data()), size_t(saida.size()),
                          entrada.constData(), size_t(entrada.size()), nullptr, &tamanho, nullptr,
                          VarianteBase64) != 0)
        return {};
    saida.truncate(qsizetype(tamanho));
    return saida;
}

}  // namespace painel::resumo
