#pragma once

#include "access/chave_codigos.h"
#include "access/senha_master.h"
#include "data/banco_dados.h"
#include "platform/caminhos.h"
#include "plataforma_teste.h"
#include "tabela_acesso.h"
#include "unidade_teste.h"
#include "startup/estado.h"

#include <QDir>
#include <map>

namespace painel::teste {

// A school installation on drive C: mapped into a temporary folder: the local folder C:\ELOVIA,
// the school folder ESCOLA with its operations database holding an empty table ACESSO, and the
// program in C:\ELOVIA3. Hashes are made at the minimum cost (PAINEL_ARGON2_RAPIDO).
struct InstalacaoAcesso {
    UnidadeTeste unidade;
    Estado estado;
    PlataformaTeste plataforma;

    // `ajustarTabela` may change table ACESSO before it is created (a missing field, ...).
    explicit InstalacaoAcesso(const std::function<void(DefinicaoTabela&)>& ajustarTabela = {}) {
        qputenv("PAINEL_ARGON2_RAPIDO", "1");
        QDir().mkpath(unidade.caminho(QStringLiteral("ELOVIA")));
        QDir().mkpath(unidade.caminho(QStringLiteral("ELOVIA3/ESCOLA/E3BASICO")));
        estado.CaminhoBase = QStringLiteral("C:\\");
        estado.PastaEscola = QStringLiteral("ESCOLA");
        estado.ConfigInicio[14] = QStringLiteral("ESCOLA");
        plataforma.programa = QStringLiteral("C:\\ELOVIA3");
        estado.BancoOperacoes = BancoDados::criar(estado.caminhoOperacoes());
        DefinicaoTabela tabela = tabelaAcesso(false);
        if (ajustarTabela)
            ajustarTabela(tabela);
        estado.BancoOperacoes->criarTabela(tabela);
    }

    BancoDados& banco() { return *estado.BancoOperacoes; }

    // Adds an operator whose code is hashed with the installation's key; `campos` sets further
    // fields, and a field left out stays Null.
    void operador(const QString& nome, const QString& codigo, const std::map<QString, Valor>& campos = {}) {
        const ChaveCodigos chave = ChaveCodigos::lerOuCriar(banco());
        Registros tabela = banco().abrirRegistros(QStringLiteral("ACESSO"));
        tabela.adicionarNovo();
        tabela.definir(QStringLiteral("OPERADOR"), Valor(nome));
        tabela.definir(QStringLiteral("ACESSO"), Valor(codigo.isEmpty() ? QStringLiteral("") : chave.resumir(codigo)));
        for (const auto& [campo, valor] : campos)
            tabela.definir(campo, valor);
        tabela.atualizar();
    }

    void senhaMaster(const QString& senha) {
        senha_master::gravar(estado.caminhoSenhaMaster(), senha, ChaveCodigos::lerOuCriar(banco()));
    }

    // The shared record set, opened after the operators are in, as the start-up does.
    void abrirTabela() { estado.TabelaOperadores = banco().abrirRegistros(QStringLiteral("ACESSO")); }

    QString host(const QString& logico) const { return caminhos::paraHost(logico); }
};

}  // namespace painel::teste
