#pragma once

#include "access/chave_codigos.h"
#include "access/senha_master.h"
#include "data/banco_dados.h"
#include "platform/caminhos.h"
#include "plataforma_teste.h"
#include "tabela_acesso.h"
#include "escola_teste.h"
#include "startup/estado.h"

#include <QDir>
#include <map>

namespace painel::teste {

// The school of EscolaTeste with an empty table ACESSO whose ID is a plain number, so that tests
// choose it, Null included.
struct InstalacaoAcesso : EscolaTeste {
    // `ajustarTabela` may change table ACESSO before it is created (a missing field, ...).
    explicit InstalacaoAcesso(const std::function<void(DefinicaoTabela&)>& ajustarTabela = {})
        : EscolaTeste(tabelaAjustada(ajustarTabela)) {}

    static DefinicaoTabela tabelaAjustada(const std::function<void(DefinicaoTabela&)>& ajustarTabela) {
        DefinicaoTabela tabela = tabelaAcesso(false);
        if (ajustarTabela)
            ajustarTabela(tabela);
        return tabela;
    }

    void senhaMaster(const QString& senha) {
        senha_master::gravar(estado.caminhoSenhaMaster(), senha, ChaveCodigos::lerOuCriar(banco()));
    }

    // The shared record set, opened after the operators are in, as the start-up does.
    void abrirTabela() { estado.TabelaOperadores = banco().abrirRegistros(QStringLiteral("ACESSO")); }

    QString host(const QString& logico) const { return caminhos::paraHost(logico); }
};

}  // namespace painel::teste
