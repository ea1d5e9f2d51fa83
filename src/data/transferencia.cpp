/*
 * Copies whole databases between two BancoDados and checks the copy. copiarTabelaPara builds the
 * table on the destination from the source's definition and streams the rows into it with batched
 * multi-row INSERTs. It then moves each autoincrement counter to the source's value and creates
 * the indexes last. copiarBanco repeats that for every non-system table. conferirBanco walks the
 * same tables and compares table count, definitions, indexes, counters, row counts and each value
 * in stored order, stopping at the first mismatch.
 */
#include "data/transferencia.h"

#include "data/esquema.h"
#include "platform/erro.h"

namespace painel {

namespace {

// Rows per INSERT: few statements, far below either engine's limit on bound values.
constexpr int valoresPorInsercao = 900;

// Always throws, so each check in conferirBanco ends the comparison at the first difference it
// finds.
[[noreturn]] void diferenca(const QString& banco, const QString& detalhe) {
    throw Erro(erros::DadosAlterados, QStringLiteral("A cópia de '%1' não confere com o original: %2.").arg(banco, detalhe));
}

// A value as it is written by plain SQL: a currency field takes its stored ten-thousandths.
Valor paraGravar(const Valor& v, const DefinicaoCampo& campo) {
    // Null and non-currency values pass unchanged; a currency value becomes its integer count of
    // ten-thousandths (1.5 gives 15000); a value that cannot be read as an amount is written as it
    // is.
    if (campo.tipo != TipoCampo::Moeda || v.nulo()) return v;
    if (const auto d = v.emDecimosMilesimos()) return Valor(*d);
    return v;
}

bool definicoesIguais(const DefinicaoTabela& a, const DefinicaoTabela& b) {
    // Fields are compared position by position, so the same fields in another order count as a
    // different definition; names are compared case-sensitively here.
    if (a.campos.size() != b.campos.size()) return false;
    for (size_t i = 0; i < a.campos.size(); ++i) {
        const DefinicaoCampo &x = a.campos[i], &y = b.campos[i];
        if (x.nome != y.nome || x.tipo != y.tipo || x.tamanho != y.tamanho || x.atributos != y.atributos ||
            x.permiteVazio != y.permiteVazio || x.obrigatorio != y.obrigatorio)
            return false;
    }
    return true;
}

// Indexes are compared in list order; names, and field lists joined by newline into one string,
// are compared case-insensitively.
bool indicesIguais(const std::vector<DefinicaoIndice>& a, const std::vector<DefinicaoIndice>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].nome.compare(b[i].nome, Qt::CaseInsensitive) != 0 || a[i].unico != b[i].unico ||
            a[i].descendente != b[i].descendente || a[i].campos.join(u'\n').compare(b[i].campos.join(u'\n'), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

// System tables are dropped here, so they are neither copied by copiarBanco nor compared by
// conferirBanco.
std::vector<DefinicaoTabela> tabelasDeDados(const BancoDados& banco) {
    std::vector<DefinicaoTabela> tabelas;
    for (DefinicaoTabela& t : banco.tabelas())
        if (!t.sistema) tabelas.push_back(std::move(t));
    return tabelas;
}

}  // namespace

void copiarTabelaPara(BancoDados& origem, const QString& tabela, BancoDados& destino) {
    const DefinicaoTabela definicao = origem.tabela(tabela);
    destino.criarTabela(definicao);
    QStringList campos, marcadores;
    for (const DefinicaoCampo& campo : definicao.campos) {
        campos << destino.nomeSql(campo.nome);
        marcadores << QStringLiteral("?");
    }
    const QString linha = QLatin1Char('(') + marcadores.join(QStringLiteral(", ")) + QLatin1Char(')');
    const QString inicio = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(destino.nomeSql(definicao.nome), campos.join(QStringLiteral(", ")));
    // Rows per statement keep the bound values near 900: 7 fields give 128 rows (896 values); with
    // more than 900 fields the division gives 0 and the floor of 1 applies.
    const int porInsercao = std::max(1, valoresPorInsercao / int(std::max<size_t>(1, definicao.campos.size())));

    // Rows go in stored order, so that each engine numbers them in the same order.
    Registros registros = origem.abrirRegistros(definicao.nome);
    std::vector<Valor> valores;
    int linhas = 0;
    // Builds "(?, ?), (?, ?)" once per pending row, binds every collected value in one statement,
    // then starts an empty batch; with no pending rows it does nothing.
    const auto gravar = [&] {
        if (linhas == 0) return;
        QStringList todas;
        for (int i = 0; i < linhas; ++i) todas << linha;
        destino.executar(inicio + todas.join(QStringLiteral(", ")), valores);
        valores.clear();
        linhas = 0;
    };
    // An empty table, or one with no fields, gets no INSERT at all; the counters and indexes below
    // are still set.
    if (registros.quantidade() > 0 && !definicao.campos.empty()) {
        for (registros.moverPrimeiro(); !registros.eof(); registros.moverProximo()) {
            for (int i = 0; i < int(definicao.campos.size()); ++i)
                valores.push_back(paraGravar(registros.campo(i), definicao.campos[size_t(i)]));
            // A full batch is written at once; the last, shorter batch is written by the call
            // after the loop.
            if (++linhas == porInsercao) gravar();
        }
    }
    gravar();
    // The rows brought their own numbers and moved the counters past them; they go on from where
    // the original's stood, which may be further on.
    for (const DefinicaoCampo& campo : definicao.campos)
        if (campo.atributos & AtributoAutoIncremento)
            destino.definirContador(definicao.nome, campo.nome, origem.contador(definicao.nome, campo.nome));
    // Indexes are created only after all rows are in.
    for (const DefinicaoIndice& indice : origem.indices(definicao.nome)) destino.criarIndice(definicao.nome, indice);
}

void copiarBanco(BancoDados& origem, BancoDados& destino, const std::function<void(const QString&, qint64)>& aoCopiar) {
    for (const DefinicaoTabela& tabela : tabelasDeDados(origem)) {
        copiarTabelaPara(origem, tabela.nome, destino);
        // The row count reported comes from opening the source's records again, after the copy.
        if (aoCopiar) aoCopiar(tabela.nome, origem.abrirRegistros(tabela.nome).quantidade());
    }
}

void conferirBanco(BancoDados& origem, BancoDados& destino) {
    const QString nome = origem.caminho();
    const std::vector<DefinicaoTabela> tabelas = tabelasDeDados(origem);
    // Only counts are compared here; a table that exists only in the destination shows up through
    // this count alone.
    if (tabelas.size() != tabelasDeDados(destino).size()) diferenca(nome, QStringLiteral("o número de tabelas"));
    for (const DefinicaoTabela& definicao : tabelas) {
        if (!destino.existeTabela(definicao.nome)) diferenca(nome, QStringLiteral("falta a tabela %1").arg(definicao.nome));
        if (!definicoesIguais(definicao, destino.tabela(definicao.nome)))
            diferenca(nome, QStringLiteral("a definição da tabela %1").arg(definicao.nome));
        if (!indicesIguais(origem.indices(definicao.nome), destino.indices(definicao.nome)))
            diferenca(nome, QStringLiteral("os índices da tabela %1").arg(definicao.nome));
        for (const DefinicaoCampo& campo : definicao.campos)
            if ((campo.atributos & AtributoAutoIncremento) &&
                origem.contador(definicao.nome, campo.nome) != destino.contador(definicao.nome, campo.nome))
                diferenca(nome, QStringLiteral("o contador de %1.%2").arg(definicao.nome, campo.nome));
        Registros a = origem.abrirRegistros(definicao.nome);
        Registros b = destino.abrirRegistros(definicao.nome);
        if (a.quantidade() != b.quantidade()) diferenca(nome, QStringLiteral("o número de linhas de %1").arg(definicao.nome));
        // An empty table has no rows to walk; both sides already agree on the count.
        if (a.quantidade() == 0) continue;
        int numero = 1;
        // Both record sets advance together; equal counts were checked above, so b cannot end
        // before a. numero is the 1-based row number used in the message.
        for (a.moverPrimeiro(), b.moverPrimeiro(); !a.eof(); a.moverProximo(), b.moverProximo(), ++numero)
            for (int i = 0; i < a.numeroCampos(); ++i)
                if (!(a.campo(i) == b.campo(i)))
                    diferenca(nome, QStringLiteral("a linha %1 de %2, campo %3").arg(numero).arg(definicao.nome, a.nomeCampo(i)));
    }
}

}  // namespace painel
