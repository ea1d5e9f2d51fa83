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

// Table AUDITORIA as the installation's template makes it.
inline DefinicaoTabela tabelaAuditoria() {
    return {QStringLiteral("AUDITORIA"), false,
            {{QStringLiteral("ID"), TipoCampo::Longo, 4, AtributoAutoIncremento},
             {QStringLiteral("DATA"), TipoCampo::Data, 8},
             {QStringLiteral("OPERADOR"), TipoCampo::Texto, 50, 0, true},
             {QStringLiteral("COMPUTADOR"), TipoCampo::Texto, 50, 0, true},
             {QStringLiteral("PROGRAMA"), TipoCampo::Texto, 50, 0, true},
             {QStringLiteral("ACAO"), TipoCampo::Texto, 255, 0, true}}};
}

// One row of AUDITORIA as read back: DATA, OPERADOR, COMPUTADOR, PROGRAMA, ACAO.
using LinhaAuditoria = QStringList;

// The school of EscolaTeste with an empty table ACESSO whose ID is a plain number, so that tests
// choose it, Null included, and an empty AUDITORIA. The computer is MICRO01.
struct InstalacaoAcesso : EscolaTeste {
    // `ajustarTabela` may change table ACESSO before it is created (a missing field, ...).
    explicit InstalacaoAcesso(const std::function<void(DefinicaoTabela&)>& ajustarTabela = {})
        : EscolaTeste(tabelaAjustada(ajustarTabela)) {
        banco().criarTabela(tabelaAuditoria());
        estado.NomeComputador = plataforma.computador;
    }

    // A row as another login wrote it, `minutos` before the platform's clock.
    void auditar(const QString& acao, int minutos = 1, const QString& computador = QStringLiteral("MICRO01")) {
        auditarEm(plataforma.relogio.addSecs(-60 * minutos).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), acao,
                  computador);
    }
    void auditarEm(const QString& data, const QString& acao, const QString& computador = QStringLiteral("MICRO01")) {
        banco().executar(
            QStringLiteral("INSERT INTO AUDITORIA (DATA, OPERADOR, COMPUTADOR, PROGRAMA, ACAO) VALUES (?, '', ?, '', ?)"),
            {Valor(data), Valor(computador), Valor(acao)});
    }

    std::vector<LinhaAuditoria> auditoria() {
        std::vector<LinhaAuditoria> linhas;
        Registros r = banco().abrirRegistros(
            QStringLiteral("SELECT DATA, OPERADOR, COMPUTADOR, PROGRAMA, ACAO FROM AUDITORIA ORDER BY ID"));
        for (; !r.eof(); r.moverProximo())
            linhas.push_back({r.campo(0).texto(), r.campo(1).texto(), r.campo(2).texto(), r.campo(3).texto(),
                              r.campo(4).texto()});
        return linhas;
    }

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
