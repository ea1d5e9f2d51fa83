#include "startup/atualizacoes.h"

#include "data/banco_dados.h"
#include "platform/texto.h"
#include "startup/estado.h"
#include "startup/passos.h"

#include <QStringList>
#include <optional>

namespace painel {

void PermitirVazios(const Estado& estado) {
    BancoDados banco = BancoDados::abrir(estado.caminhoOperacoes());
    // One commit for the whole walk rather than one per field.
    Transacao transacao(banco);
    for (const DefinicaoTabela& tabela : banco.tabelas())
        for (const DefinicaoCampo& campo : tabela.campos)
            passo([&] { banco.permitirVazio(tabela.nome, campo.nome, true); });
    transacao.confirmar();
}

bool CriarCampoID(const QString& tabela, const QString& campo, BancoDados& banco) {
    DefinicaoCampo id;
    id.nome = campo;
    id.tipo = TipoCampo::Longo;
    id.tamanho = 4;
    id.atributos = AtributoAutoIncremento;
    try {
        banco.acrescentarCampo(tabela, id);
        return true;
    } catch (const Erro& e) {
        if (e.numero() == erros::BancoBloqueado)
            throw;
        return false;
    }
}

void restaurarTabela(const Estado& estado, const QString& tabela) {
    {
        BancoDados modelo = BancoDados::abrir(caminhoModeloOperacoes(estado));
        modelo.copiarTabela(tabela, estado.caminhoOperacoes());
    }
    PermitirVazios(estado);
}

QString caminhoModeloOperacoes(const Estado& estado) {
    return estado.CaminhoBase + QStringLiteral("ELOVIA3\\XMSDOS7.MDB");
}

QString caminhoMarcadorID(const Estado& estado) {
    return estado.pastaInstalacao(estado.ConfigInicio[14]) + QStringLiteral("ID_DESPESAS.TXT");
}

void atualizarCamposID(const Estado& estado, int anoAtual) {
    // A main database that cannot be opened refuses every table, as each opening of it would;
    // one that is busy stops the upgrade.
    std::optional<BancoDados> principal;
    try {
        principal = BancoDados::abrir(estado.caminhoPrincipal());
    } catch (const Erro& e) {
        if (e.numero() == erros::BancoBloqueado)
            throw;
    }
    auto criar = [&](const QString& tabela) {
        return principal && CriarCampoID(tabela, QStringLiteral("ID"), *principal);
    };
    // Each line is one quoted text, the way the old runtime wrote a value per line.
    auto linha = [](const QString& nome, bool acrescentado) {
        return QStringLiteral("\"%1 %2\"").arg(nome, acrescentado ? QStringLiteral("SIM") : QStringLiteral("NAO"));
    };
    QStringList linhas;
    linhas << linha(QStringLiteral("DESPESASEXTRAS"), criar(QStringLiteral("DESPESASEXTRAS")));
    linhas << linha(QStringLiteral("DESPESASEXTRASCEJA"), criar(QStringLiteral("DESPESASEXTRASCEJA")));
    for (int ano = 2000; ano <= anoAtual; ++ano)
        linhas << linha(QString::number(ano), criar(QStringLiteral("DESPESASEXTRAS%1").arg(ano)));
    // Written whole at the end: a start that dies half-way leaves no marker, so the next start
    // finishes the upgrade instead of skipping the tables that were not reached.
    texto::gravarLinhas(caminhoMarcadorID(estado), linhas);
}

}  // namespace painel
