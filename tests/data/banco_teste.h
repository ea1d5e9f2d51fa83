#pragma once

#include "data/banco_dados.h"
#include "platform/erro.h"

#include <QTemporaryDir>
#include <QTest>
#include <functional>

// A database file in a fresh temporary folder, built by SQL, for the data tests.
struct BancoTeste {
    QTemporaryDir pasta;
    QString caminho;
    painel::BancoDados banco;

    explicit BancoTeste(const QString& sql = {}, const QString& nome = QStringLiteral("TESTE.MDB"))
        : caminho(pasta.filePath(nome)), banco(painel::BancoDados::criar(caminho)) {
        if (!sql.isEmpty()) banco.executar(sql);
    }
};

// The error number an action raises, 0 when it raises none.
inline int numeroDoErro(const std::function<void()>& acao) {
    try {
        acao();
    } catch (const painel::Erro& e) {
        return e.numero();
    }
    return 0;
}
