#pragma once

#include "access/chave_codigos.h"
#include "data/banco_dados.h"
#include "plataforma_teste.h"
#include "startup/estado.h"
#include "unidade_teste.h"

#include <QDir>
#include <map>

namespace painel::teste {

// A school ESCOLA on drive C: mapped into a temporary folder, its databases still to be made: the
// local folder C:\ELOVIA, the shared state pointing at the school and the program in C:\ELOVIA3.
struct EscolaVaziaTeste {
    UnidadeTeste unidade;
    Estado estado;
    PlataformaTeste plataforma;

    EscolaVaziaTeste() {
        QDir().mkpath(unidade.caminho(QStringLiteral("ELOVIA")));
        QDir().mkpath(unidade.caminho(QStringLiteral("ELOVIA3/ESCOLA/E3BASICO")));
        estado.CaminhoBase = QStringLiteral("C:\\");
        estado.PastaEscola = QStringLiteral("ESCOLA");
        estado.ConfigInicio[14] = QStringLiteral("ESCOLA");
        plataforma.programa = QStringLiteral("C:\\ELOVIA3");
    }

    // The operations database, once the fixture has made it.
    BancoDados& banco() { return *estado.BancoOperacoes; }
};

// The school with an operations database holding table ACESSO as given. Codes are hashed at the
// minimum cost (PAINEL_ARGON2_RAPIDO).
struct EscolaTeste : EscolaVaziaTeste {
    explicit EscolaTeste(const DefinicaoTabela& acesso) {
        qputenv("PAINEL_ARGON2_RAPIDO", "1");
        estado.BancoOperacoes = BancoDados::criar(estado.caminhoOperacoes());
        banco().criarTabela(acesso);
    }

    // Adds an operator whose code is hashed with the installation's key; `campos` sets further
    // fields, and a field left out stays Null.
    void operador(const QString& nome, const QString& codigo, const std::map<QString, Valor>& campos = {}) {
        Registros tabela = banco().abrirRegistros(QStringLiteral("ACESSO"));
        tabela.adicionarNovo();
        tabela.definir(QStringLiteral("OPERADOR"), Valor(nome));
        tabela.definir(QStringLiteral("ACESSO"),
                       Valor(codigo.isEmpty() ? QStringLiteral("") : ChaveCodigos::lerOuCriar(banco()).resumir(codigo)));
        for (const auto& [campo, valor] : campos)
            tabela.definir(campo, valor);
        tabela.atualizar();
    }
};

}  // namespace painel::teste
