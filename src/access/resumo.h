#pragma once

#include <QByteArray>
#include <QString>

// Argon2id hashes of access codes and of the master password, kept as PHC strings:
// $argon2id$v=19$m=<KiB>,t=<passes>,p=1$<salt>$<hash>, salt and hash in base64 without padding.
// The hashed bytes are the UTF-8 form of the text, so any length and any character works.
namespace painel::resumo {

struct Custo {
    unsigned long long passagens = 0;
    unsigned long long memoriaKiB = 0;
};

// The cost for a secret stored now: libsodium's "interactive" level; the minimum when the
// environment variable PAINEL_ARGON2_RAPIDO is 1 (tests and throw-away demo installations).
// A stored hash carries its cost, and every check reads it from there.
Custo custoPadrao();
QByteArray salAleatorio();

QString resumir(const QString& texto, const QByteArray& sal, const Custo& custo);
// Everything of a hash before the hash value itself: algorithm, cost and salt.
QString cabecalho(const QByteArray& sal, const Custo& custo);
QString cabecalhoDe(const QString& armazenado);
bool ehResumo(const QString& armazenado);
// Checks a text against a stored hash, with the salt and cost written in the hash.
bool confere(const QString& resumoArmazenado, const QString& texto);
// Constant-time equality of two hashes.
bool iguais(const QString& a, const QString& b);

QString paraBase64(const QByteArray& bytes);
QByteArray deBase64(const QString& texto);  // empty for a text that is not base64

}  // namespace painel::resumo
