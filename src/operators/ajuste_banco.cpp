/*
 * Brings a school's main database in line with the installation's template, in four passes run by
 * ajustar: renewal dates, missing tables, missing fields, empty-text permission. All of them work
 * on one open connection to the school's database; the template is opened separately by the table
 * and field passes. Each pass, and most single actions inside one, runs through passoRegistrado,
 * so an Erro ends only the piece it came from and becomes a line of the error log. The field pass
 * hands its refreshed table definitions to the empty-text pass, which otherwise reads them again.
 */
#include "operators/ajuste_banco.h"

#include "data/banco_dados.h"
#include "data/esquema.h"
#include "platform/plataforma.h"
#include "platform/texto.h"
#include "startup/atualizacoes.h"
#include "startup/estado.h"
#include "startup/passos.h"

#include <QDate>
#include <optional>

namespace painel::ajuste_banco {

// copiarTabelasAusentes walks this list in order, so a template table copied earlier is already in
// the school's database when a later name is checked.
const QStringList TabelasObrigatorias = {
    QStringLiteral("abreviatura"), QStringLiteral("ADM"), QStringLiteral("ADM_COMPLEMENTO"),
    QStringLiteral("ADMFILANTROPIA"), QStringLiteral("ALUGUEL"), QStringLiteral("ANODETRABALHO"),
    QStringLiteral("ARRECADACAO"), QStringLiteral("ARRECADACAO2"), QStringLiteral("arredondamento"),
    QStringLiteral("BIB"), QStringLiteral("CPAGAR"), QStringLiteral("CRECEBER"), QStringLiteral("cupom"),
    QStringLiteral("DADOSMEDICOS"), QStringLiteral("DESCRICAODOPAGAMENTO"), QStringLiteral("DESPESASEXTRAS"),
    QStringLiteral("despesaspadrao"), QStringLiteral("diariodeclasse"), QStringLiteral("DISCIPLINAS"),
    QStringLiteral("disciplinas_professor"), QStringLiteral("discnotas"), QStringLiteral("DIVIDA"),
    QStringLiteral("DIVIDA_CARTAS"), QStringLiteral("DIVIDA_VALOR_TOTAL"), QStringLiteral("DOCUMENTO"),
    QStringLiteral("DOCUMENTOS_DO_PROTOCOLO"), QStringLiteral("ESCOLA"), QStringLiteral("ESTADOS"),
    QStringLiteral("EXTRAS"), QStringLiteral("FIN"), QStringLiteral("FINPROGRESSAO"), QStringLiteral("FLUXO"),
    QStringLiteral("FORMAS_DE_PAGAMENTO"), QStringLiteral("FUNCIONARIOS"), QStringLiteral("GRADENOTAS"),
    QStringLiteral("GRADEPROGRESSAO"), QStringLiteral("HISTLEOCABECALHO"), QStringLiteral("HISTLEODETALHESA"),
    QStringLiteral("HISTLEODETALHESB"), QStringLiteral("HISTLEODETALHESC"), QStringLiteral("HISTLEODETALHESD"),
    QStringLiteral("HISTRODAPE"), QStringLiteral("IMPRESSOS"), QStringLiteral("Linhas"),
    QStringLiteral("LIVROS_EMPRESTADOS"), QStringLiteral("MENSAGENSDOBOLETIM"), QStringLiteral("NOMEDOCURSO"),
    QStringLiteral("NOMESDASDISCIPLINAS"), QStringLiteral("PENDENCIAS"), QStringLiteral("professores"),
    QStringLiteral("PROGRESSAONOTAS"), QStringLiteral("RENOVACOES"), QStringLiteral("RESPONSAVEL"),
    QStringLiteral("TITDASDESPESAS"), QStringLiteral("TURMAS"), QStringLiteral("CX"), QStringLiteral("descontos"),
    QStringLiteral("OCORRENCIAS"), QStringLiteral("ADM_TEMP"), QStringLiteral("PARCELAS_APOSTILAS"),
    QStringLiteral("DATA_EM_QUATRO_DIGITOS"), QStringLiteral("PADRAO"), QStringLiteral("BANCOS"),
    QStringLiteral("BANCOS_INSTRUCOES"), QStringLiteral("ARQUIVO_MORTO"), QStringLiteral("LISTABANCOS"),
    QStringLiteral("RELATORIO_BANCO"), QStringLiteral("OBSERVACOES"), QStringLiteral("FINCEJA"),
    QStringLiteral("DESPESASEXTRASCEJA"),
};

namespace {

// Both the table copy and the field pass open the template from this path, each with its own
// connection.
QString caminhoModelo(const Estado& estado) { return estado.CaminhoBase + QStringLiteral("ELOVIA3\\XARQUIVO.MDB"); }

// One line of the error log, in the form of its other lines: number, " - ", description.
void registrar(const Erro& e) {
    // An Erro numbered 12 with description "abc" becomes the line "12 - abc".
    passo([&] { texto::acrescentarLinha(local::Erros, QStringLiteral("%1 - %2").arg(e.numero()).arg(e.descricao())); });
}

// Runs a step; a failure is skipped and logged.
template <class Passo>
void passoRegistrado(Passo&& p) {
    // Only Erro is caught; any other exception leaves the step and reaches the caller.
    try {
        p();
    } catch (const Erro& e) {
        registrar(e);
    }
}

// "29/02/2023" -> "28/02/2023"; nothing for a leap year or a year that cannot be read.
std::optional<QString> dataReparada(const QString& data) {
    // For "29/02/2023" the last five characters are "/2023"; the year read is 2023, which is not a
    // leap year, so the result is "28/02/2023".
    const QString fim = data.right(5);
    bool ano = false;
    const int valor = fim.mid(1).toInt(&ano);
    // A text shorter than ten characters, or one without a slash before the last four, cannot hold
    // a day, month and four-digit year, so it is left alone.
    if (data.size() < 10 || fim[0] != u'/' || !ano || QDate::isLeapYear(valor))
        return std::nullopt;
    return QStringLiteral("28/02") + fim;
}

// Each distinct stored date is repaired once, on every row that holds it: the same end as editing
// row by row, without walking thousands of renewals through a record set.
void repararDatas(BancoDados& escola) {
    // The query only picks dates starting with "29/02", and DISTINCT makes each such value one
    // UPDATE however many renewals share it.
    Registros datas = escola.abrirRegistros(
        QStringLiteral("SELECT DISTINCT RENOVACOES.DATA FROM RENOVACOES WHERE substr(DATA, 1, 5) = '29/02'"));
    // With no such date no transaction is opened.
    if (datas.eof())
        return;
    Transacao transacao(escola);  // one commit, not one per date
    for (; !datas.eof(); datas.moverProximo()) {
        passo([&] {
            const QString data = datas.campo(0).texto();
            // A leap-year date or one whose year cannot be read gives no value and is left as
            // stored.
            if (const std::optional<QString> reparada = dataReparada(data))
                escola.executar(QStringLiteral("UPDATE RENOVACOES SET DATA = ? WHERE DATA = ?"), {Valor(*reparada), Valor(data)});
        });
    }
    transacao.confirmar();
}

void copiarTabelasAusentes(const Estado& estado, BancoDados& escola) {
    // The template is opened only once a table is actually missing, and then reused for the rest
    // of the list; if opening fails, the next missing table tries again.
    std::optional<BancoDados> modelo;
    for (const QString& tabela : TabelasObrigatorias) {
        passoRegistrado([&] {
            if (escola.existeTabela(tabela))
                return;
            if (!modelo)
                modelo = BancoDados::abrir(caminhoModelo(estado));
            modelo->copiarTabela(tabela, escola.caminho());
            // The start-up's routine, which lets the operations database take empty texts.
            passo([&] { PermitirVazios(estado); });
        });
    }
}

bool temCampo(const DefinicaoTabela& tabela, const QString& nome) {
    for (const DefinicaoCampo& c : tabela.campos)
        if (c.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// `tabelasDaEscola` are the school's definitions, kept up to date with what is appended.
void acrescentarCamposAusentes(const Estado& estado, BancoDados& escola, std::vector<DefinicaoTabela>& tabelasDaEscola) {
    BancoDados modelo = BancoDados::abrir(caminhoModelo(estado));
    Transacao transacao(escola);
    for (const DefinicaoTabela& origem : modelo.tabelas()) {
        if (origem.sistema)
            continue;
        // A template table matches every school table whose name contains its name, case and all:
        // template "ADM" matches "ADM", "ADM_TEMP" and "ADMFILANTROPIA", but only those with fewer
        // fields than "ADM" has.
        for (DefinicaoTabela& destino : tabelasDaEscola) {
            if (destino.sistema || !destino.nome.contains(origem.nome, Qt::CaseSensitive) ||
                origem.campos.size() <= destino.campos.size())
                continue;
            for (const DefinicaoCampo& campo : origem.campos) {
                if (temCampo(destino, campo.nome))
                    continue;
                // Only name, type and size are taken from the template field; every other property
                // of the new field keeps its default.
                DefinicaoCampo novo;
                novo.nome = campo.nome;
                novo.tipo = campo.tipo;
                novo.tamanho = campo.tamanho;
                // A field that cannot be appended is logged and the others of the same table are
                // still tried.
                passoRegistrado([&] { escola.acrescentarCampo(destino.nome, novo); });
            }
            // Later template tables compare with the fields it has now.
            passoRegistrado([&] { destino = escola.tabela(destino.nome); });
        }
    }
    transacao.confirmar();
}

// As PermitirVazios does for the operations database; only text fields take the setting.
void permitirVazios(BancoDados& escola, const std::vector<DefinicaoTabela>& tabelasDaEscola) {
    // One transaction covers every change; fields that already take the empty text, system tables
    // and non-text fields are not touched.
    Transacao transacao(escola);
    for (const DefinicaoTabela& tabela : tabelasDaEscola)
        if (!tabela.sistema)
            for (const DefinicaoCampo& campo : tabela.campos)
                if (campoDeTexto(campo.tipo) && !campo.permiteVazio)
                    passo([&] { escola.permitirVazio(tabela.nome, campo.nome, true); });
    transacao.confirmar();
}

}  // namespace

void ajustar(const Estado& estado, Plataforma& plataforma, const std::function<void(bool)>& mostrarAviso) {
    if (mostrarAviso)
        mostrarAviso(true);
    {
        // The hourglass lives in this block, so it ends before the notice is hidden.
        Ampulheta ampulheta(plataforma);
        passoRegistrado([&] {
            // If the school's database cannot be opened, the whole adjustment is skipped and that
            // failure is the only log line.
            BancoDados escola = BancoDados::abrir(estado.caminhoPrincipal());
            passoRegistrado([&] { repararDatas(escola); });
            copiarTabelasAusentes(estado, escola);
            std::vector<DefinicaoTabela> definicoes;
            passoRegistrado([&] {
                definicoes = escola.tabelas();
                acrescentarCamposAusentes(estado, escola, definicoes);
            });
            passoRegistrado([&] {
                // An empty list means the field pass failed before it read the definitions, so
                // they are read again here; after a failure part-way through, the list already
                // read is used as it stands.
                if (definicoes.empty())
                    definicoes = escola.tabelas();
                permitirVazios(escola, definicoes);
            });
        });
    }
    if (mostrarAviso)
        mostrarAviso(false);
}

}  // namespace painel::ajuste_banco
