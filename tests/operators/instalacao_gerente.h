#pragma once

#include "access/chave_codigos.h"
#include "data/banco_dados.h"
#include "operators/gerente.h"
#include "plataforma_teste.h"
#include "tabela_acesso.h"
#include "escola_teste.h"
#include "startup/estado.h"

#include <QDir>
#include <map>
#include <memory>

namespace painel::teste {

using Campos = std::map<QString, Valor>;

// The school of EscolaTeste with table ACESSO as the installation makes it and the given entities
// (in SEQUENCIA order, stored in reverse so that the order has to come from the query).
struct InstalacaoGerente : EscolaTeste {
    explicit InstalacaoGerente(const QStringList& entidades = {}) : EscolaTeste(tabelaAcesso()) {
        banco().criarTabela({QStringLiteral("ENTIDADES"), false,
                             {{QStringLiteral("NOMES"), TipoCampo::Texto, 50},
                              {QStringLiteral("SEQUENCIA"), TipoCampo::Longo, 4}}});
        for (qsizetype i = entidades.size() - 1; i >= 0; --i)
            banco().executar(QStringLiteral("INSERT INTO ENTIDADES (NOMES, SEQUENCIA) VALUES (?, ?)"),
                             {Valor(entidades[i]), Valor(int(i + 1))});
    }

    // Every rights field 0, as a manager-made record has them.
    static Campos semDireitos() {
        Campos campos;
        for (int n = 1; n <= 13; ++n) {
            campos[QStringLiteral("PROGRAMA%1").arg(n)] = Valor(0);
            campos[QStringLiteral("ALTERAR%1").arg(n)] = Valor(0);
        }
        return campos;
    }

    // Opens the shared record set as the start-up does, and the manager over it, activated.
    std::unique_ptr<Gerente> abrirGerente() {
        estado.TabelaOperadores = banco().abrirRegistros(QStringLiteral("ACESSO"));
        auto gerente = std::make_unique<Gerente>(estado, plataforma);
        gerente->ativar();
        return gerente;
    }

    // The stored rows, read through a connection of their own as another workstation would.
    std::vector<Campos> linhas() {
        BancoDados outro = BancoDados::abrir(estado.caminhoOperacoes());
        Registros tabela = outro.abrirRegistros(QStringLiteral("ACESSO"));
        std::vector<Campos> resultado;
        if (tabela.quantidade() > 0)
            tabela.moverPrimeiro();
        for (; !tabela.eof(); tabela.moverProximo()) {
            Campos linha;
            for (int i = 0; i < tabela.numeroCampos(); ++i)
                linha[tabela.nomeCampo(i)] = tabela.campo(i);
            resultado.push_back(linha);
        }
        return resultado;
    }

    Campos linha(const QString& nome) {
        for (const Campos& l : linhas())
            if (l.at(QStringLiteral("OPERADOR")).texto() == nome)
                return l;
        return {};
    }
};

// Selects the operator listed under `nome`.
inline void selecionar(Gerente& gerente, const QString& nome) {
    gerente.selecionarOperador(int(gerente.operadores().indexOf(nome)));
}

}  // namespace painel::teste
