#pragma once

#include "access/resumo.h"

#include <optional>

namespace painel {

class BancoDados;

// How one installation hashes access codes. The login has no user name: the typed code alone must
// find its operator, so every code of the installation is hashed with the same random salt and
// cost, and a login costs one derivation whatever the number of operators. Salt and cost live in
// the one row of table SEGURANCA of the operations database.
class ChaveCodigos {
public:
    // None when the installation has no key yet (then no stored code is a hash of ours).
    static std::optional<ChaveCodigos> ler(BancoDados& operacoes);
    // Creates the table and its row with a new salt and the default cost on first use.
    static ChaveCodigos lerOuCriar(BancoDados& operacoes);

    // The last text hashed is remembered, so that one login that checks the same text twice (the
    // master password, the operators) pays for one derivation.
    QString resumir(const QString& codigo) const;
    // True when `armazenado` was made with this key, and so compares with resumir() directly.
    bool fez(const QString& armazenado) const;

private:
    ChaveCodigos(QByteArray sal, resumo::Custo custo);

    QByteArray sal_;
    resumo::Custo custo_;
    mutable QString ultimoTexto_;
    mutable QString ultimoResumo_;
};

}  // namespace painel
