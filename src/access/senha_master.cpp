/*
 * Keeps the master password as a hash in one fixed-width record and checks typed text against it.
 * confere reads and trims the record and, when it is still plain text, hashes it and writes the
 * hash back. It then compares the trimmed typed text by recomputing with the installation key when
 * that key made the stored hash, and otherwise through libsodium's own verify.
 */
#include "access/senha_master.h"

#include "access/chave_codigos.h"
#include "access/resumo.h"
#include "platform/registro_fixo.h"
#include "platform/texto.h"
#include "startup/estado.h"
#include "startup/passos.h"

namespace painel::senha_master {

namespace {

QString resumoDe(const QString& senha, const ChaveCodigos* chave) {
    // With a key, the result is the key's derivation. Without one, a fresh random salt and the
    // default cost are used, so that hash can only be checked by resumo::confere.
    return chave ? chave->resumir(senha) : resumo::resumir(senha, resumo::salAleatorio(), resumo::custoPadrao());
}

}  // namespace

bool confere(const QString& caminho, const QString& digitada, const ChaveCodigos* chave) {
    QString armazenado = texto::aparar(registro_fixo::ler(caminho, local::LarguraSenhaMaster));
    if (armazenado.isEmpty())
        return false;
    if (!resumo::ehResumo(armazenado)) {
        armazenado = resumoDe(armazenado, chave);
        // A file we cannot write still answers from the hash made here; it converts next time.
        passo([&] { registro_fixo::gravar(caminho, local::LarguraSenhaMaster, armazenado); });
    }
    const QString aparada = texto::aparar(digitada);
    // fez decides the path: a key-made hash is compared in constant time against the key's hash of
    // the typed text.
    if (chave && chave->fez(armazenado))
        return resumo::iguais(armazenado, chave->resumir(aparada));
    return resumo::confere(armazenado, aparada);
}

bool mesmaSenha(const QString& senha, const QString& confirmacao) {
    return texto::aparar(senha) == texto::aparar(confirmacao);
}

void gravar(const QString& caminho, const QString& senha, const ChaveCodigos& chave) {
    const QString aparada = texto::aparar(senha);
    registro_fixo::gravar(caminho, local::LarguraSenhaMaster,
                          aparada.isEmpty() ? QString() : chave.resumir(aparada));
}

}  // namespace painel::senha_master
