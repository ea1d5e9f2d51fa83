// Record sets: a keyset of rowids taken at open, field values read from the file in chunks
// when rows become current. No statement stays un-reset between calls: a pending statement
// holds a shared lock, and some record sets stay open for the whole run of the program.
#include "data/banco_dados.h"
#include "data/bloco_linhas.h"
#include "data/chaves.h"
#include "data/conexao.h"
#include "data/esquema.h"
#include "platform/erro.h"

#include <QRegularExpression>
#include <algorithm>
#include <sqlite3.h>

namespace painel {

namespace {

// Rows read in one statement. A chunk covers a rowid range at most `folgaFaixa` times its size,
// so that sparse keysets do not drag whole tables along.
constexpr qsizetype linhasPorLeitura = 4096;
constexpr qint64 folgaFaixa = 4;

[[noreturn]] void semRegistroAtual() {
    throw Erro(erros::SemRegistroAtual, QStringLiteral("Nenhum registro corrente."));
}
[[noreturn]] void registroExcluido() {
    throw Erro(erros::RegistroExcluido, QStringLiteral("O registro foi excluído."));
}
[[noreturn]] void dadosAlterados() {
    throw Erro(erros::DadosAlterados,
               QStringLiteral("O registro foi alterado ou substituído por outro usuário depois de lido."));
}
[[noreturn]] void semEdicao() {
    throw Erro(erros::UpdateSemEdit, QStringLiteral("Atualização ou cancelamento sem AddNew ou Edit."));
}
[[noreturn]] void somenteLeitura() {
    throw Erro(erros::BancoSomenteLeitura,
               QStringLiteral("Não é possível atualizar. O banco de dados ou o objeto é somente leitura."));
}
[[noreturn]] void objetoInvalido() {
    throw Erro(erros::ObjetoInvalido, QStringLiteral("Objeto inválido ou não mais definido."));
}
[[noreturn]] void campoNaoEncontrado(const QString& nome) {
    throw Erro(erros::CampoNaoEncontrado, QStringLiteral("Item não encontrado nesta coleção: '%1'.").arg(nome));
}

bool textoVazio(const Valor& v) {
    return !v.nulo() && !v.numerico() && v.variante().typeId() != QMetaType::QByteArray && v.texto().isEmpty();
}

// Queries whose rows are not rows of one table stay read-only, as they were in the old engine.
bool consultaAgregada(const QString& sql) {
    static const QRegularExpression palavras(QStringLiteral(R"(\b(DISTINCT|GROUP\s+BY|UNION|INTERSECT|EXCEPT)\b)"),
                                             QRegularExpression::CaseInsensitiveOption);
    return palavras.match(sql).hasMatch();
}

}  // namespace

struct Registros::Estado {
    std::shared_ptr<Conexao> conexao;
    QStringList nomes;    // fields as the set shows them
    QStringList colunas;  // the table's columns behind them
    std::vector<bool> moeda;  // CURRENCY columns: ten-thousandths stored, amounts shown
    QString tabela;       // empty for a read-only query
    bool atualizavel = false;

    Chaves chaves;
    qsizetype posicao = 0;
    bool bof = false;
    bool atualExcluida = false;

    // Rows read ahead, ascending by rowid, valid while the connection's stamp holds.
    std::unique_ptr<Comando> leitura;
    std::vector<qint64> lidas;
    BlocoLinhas valores;
    qint64 faixaInicio = 1, faixaFim = 0;
    Conexao::Marca marca;
    bool fixas = false;  // a read-only query keeps its rows for its whole life
    qsizetype atual = -1;  // offset of the current row in `valores`, -1 until read
    // The current row's cells are what this set wrote, read back inside its write; a rollback
    // since then may have undone the write, so the row is read again.
    bool escritaPropria = false;
    std::uint64_t desfeitasAoEscrever = 0;

    enum class Modo { Nenhum, Edicao, Adicao } modo = Modo::Nenhum;
    std::vector<Valor> pendente;
    std::vector<bool> alterado;

    int largura() const { return int(nomes.size()); }
    bool eof() const { return !atualExcluida && posicao >= chaves.size(); }

    // A cell as the set shows it: a currency column's stored integer is an amount. A value that
    // another program stored otherwise (a REAL) is shown as it is.
    Valor valorDe(size_t celula, int coluna) const {
        if (!moeda[size_t(coluna)]) return valores.valor(celula);
        Valor v = valores.valor(celula);
        if (v.variante().typeId() == QMetaType::LongLong) return Valor::moeda(v.variante().toLongLong());
        return v;
    }
    // A pending value as it is written: ten-thousandths in a currency column.
    Valor paraGravar(size_t coluna) const {
        const Valor& v = pendente[coluna];
        if (!moeda[coluna] || v.nulo()) return v;
        if (const auto d = v.emDecimosMilesimos()) return Valor(*d);
        throw Erro(erros::ConversaoDeTipo, QStringLiteral("Erro de conversão de tipo de dados: '%1' no campo '%2.%3'.")
                                               .arg(v.texto(), tabela, colunas[int(coluna)]));
    }

    int indice(const QString& nome) const {
        for (int i = 0; i < nomes.size(); ++i)
            if (nomes[i].compare(nome, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }

    void lerAdiante() {
        const qint64 chave = chaves[posicao];
        qint64 inicio = chave, fim = chave;
        for (qsizetype j = posicao + 1; j < chaves.size() && j < posicao + linhasPorLeitura; ++j) {
            const qint64 k = chaves[j];
            const qint64 novoInicio = std::min(inicio, k), novoFim = std::max(fim, k);
            if (novoFim - novoInicio >= folgaFaixa * linhasPorLeitura) break;
            inicio = novoInicio;
            fim = novoFim;
        }
        lerFaixa(inicio, fim);
    }

    // The rowid and the set's columns of the rows in [inicio, fim], in rowid order.
    Comando& comandoLeitura(qint64 inicio, qint64 fim) {
        if (!leitura) {
            QStringList lista{QStringLiteral("rowid")};
            for (const QString& c : colunas) lista << identificador(c);
            leitura = std::make_unique<Comando>(
                *conexao, QStringLiteral("SELECT %1 FROM main.%2 WHERE rowid BETWEEN ? AND ? ORDER BY rowid")
                              .arg(lista.join(QStringLiteral(", ")), identificador(tabela)));
        }
        leitura->ligar(1, inicio);
        leitura->ligar(2, fim);
        return *leitura;
    }

    void lerFaixa(qint64 inicio, qint64 fim) {
        faixaInicio = 1;  // nothing counts as read until the whole chunk is
        faixaFim = 0;
        marca = conexao->marca();  // before reading: a commit in between shows up as a change
        lidas.clear();
        valores.limpar();
        Comando& c = comandoLeitura(inicio, fim);
        Comando::Uso uso(c);
        const int n = largura();
        while (c.proximo()) {
            lidas.push_back(c.inteiro(0));
            valores.acrescentar(c.stmt(), 1, n);
        }
        faixaInicio = inicio;
        faixaFim = fim;
    }

    // The current row's first cell in `valores`; reads the row from the file when it has just
    // become current.
    size_t linhaAtual() {
        if (atual >= 0) {  // set only while a live row is current
            if (!escritaPropria || Conexao::desfeitas() == desfeitasAoEscrever) return size_t(atual);
            atual = -1;
            escritaPropria = false;
        }
        if (bof || eof()) semRegistroAtual();
        if (atualExcluida) registroExcluido();
        const qint64 chave = chaves[posicao];
        const bool naFaixa = chave >= faixaInicio && chave <= faixaFim;
        if (!naFaixa || !(fixas || conexao->marcaAtual(marca))) lerAdiante();
        const auto it = std::lower_bound(lidas.begin(), lidas.end(), chave);
        if (it == lidas.end() || *it != chave) registroExcluido();  // deleted by someone else
        atual = (it - lidas.begin()) * largura();
        return size_t(atual);
    }

    void mover(qsizetype novaPosicao) {
        modo = Modo::Nenhum;
        if (atualExcluida) {
            chaves.erase(posicao);
            atualExcluida = false;
            if (novaPosicao > posicao) --novaPosicao;
        }
        posicao = novaPosicao;
        atual = -1;
        escritaPropria = false;
        bof = false;
    }

    // Inside the write, before it: the row under the current rowid must be the one whose cells
    // start at `linha`, as this set read or wrote it.
    void conferirLinha(size_t linha) {
        const qint64 chave = chaves[posicao];
        Comando& c = comandoLeitura(chave, chave);
        Comando::Uso uso(c);
        if (!c.proximo()) registroExcluido();
        if (!valores.iguais(linha, c.stmt(), 1, largura())) dadosAlterados();
    }

    // Inside the write, after it: the row as stored now becomes the current row, so that the
    // set's own change does not count as someone else's at the next Edit or Delete.
    void relerEscrita() {
        const qint64 chave = chaves[posicao];
        lerFaixa(chave, chave);
        if (lidas.empty()) registroExcluido();
        atual = 0;
        escritaPropria = true;
        desfeitasAoEscrever = Conexao::desfeitas();
    }

    void exigirAtualizavel() const {
        if (!atualizavel) somenteLeitura();
    }

    void recusarVaziosProibidos() const {
        bool algum = false;
        for (size_t i = 0; i < pendente.size(); ++i) algum = algum || (alterado[i] && textoVazio(pendente[i]));
        if (!algum) return;
        // Read now, not at open: AllowZeroLength may have changed while the set was open.
        const DefinicaoTabela def = lerDefinicao(*conexao, tabela);
        for (size_t i = 0; i < pendente.size(); ++i) {
            if (!alterado[i] || !textoVazio(pendente[i])) continue;
            for (const auto& campo : def.campos)
                if (campo.nome.compare(colunas[int(i)], Qt::CaseInsensitive) == 0 && campoDeTexto(campo.tipo) &&
                    !campo.permiteVazio)
                    throw Erro(erros::TextoVazioRecusado,
                               QStringLiteral("O campo '%1.%2' não pode ser uma seqüência de comprimento zero.")
                                   .arg(tabela, campo.nome));
        }
    }

    void gravarEdicao() {
        QStringList atribuicoes;
        std::vector<Valor> valoresSql;
        for (size_t i = 0; i < pendente.size(); ++i) {
            if (!alterado[i]) continue;
            atribuicoes << identificador(colunas[int(i)]) + QStringLiteral(" = ?");
            valoresSql.push_back(paraGravar(i));
        }
        if (atribuicoes.isEmpty()) return;
        valoresSql.push_back(chaves[posicao]);
        const size_t linha = linhaAtual();
        TransacaoInterna transacao(*conexao);
        conferirLinha(linha);
        Comando c(*conexao, QStringLiteral("UPDATE main.%1 SET %2 WHERE rowid = ?")
                                .arg(identificador(tabela), atribuicoes.join(QStringLiteral(", "))));
        c.ligar(valoresSql);
        c.executar();
        relerEscrita();
        transacao.confirmar();
    }

    void gravarAdicao() {
        QStringList campos, marcadores;
        std::vector<Valor> valoresSql;
        for (size_t i = 0; i < pendente.size(); ++i) {
            if (!alterado[i]) continue;
            campos << identificador(colunas[int(i)]);
            marcadores << QStringLiteral("?");
            valoresSql.push_back(paraGravar(i));
        }
        const QString sql = campos.isEmpty()
                                ? QStringLiteral("INSERT INTO main.%1 DEFAULT VALUES").arg(identificador(tabela))
                                : QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                                      .arg(identificador(tabela), campos.join(QStringLiteral(", ")),
                                           marcadores.join(QStringLiteral(", ")));
        Comando c(*conexao, sql);
        c.ligar(valoresSql);
        c.executar();
        const bool estavaNoFim = eof();
        const qint64 nova = sqlite3_last_insert_rowid(conexao->db());
        // SQLite reuses the rowid of a last row that is gone (deleted elsewhere, or added in a
        // transaction that was undone): the entry still holding it names no row of ours any more.
        const qsizetype antiga = chaves.indice(nova);
        if (antiga == posicao) {
            atualExcluida = true;  // leaves the set when the set moves, as after Delete
            atual = -1;
        } else if (antiga >= 0) {
            chaves.erase(antiga);
            if (antiga < posicao) --posicao;
        }
        chaves.push_back(nova);
        // The current row stays the one that was current before AddNew, end of file included.
        if (estavaNoFim) posicao = chaves.size();
    }
};

namespace {

struct Origem {
    QString tabela;
    QStringList nomes, colunas;
};

// The one table whose rows a SELECT returns, when every column comes straight from it.
std::optional<Origem> origemUnica(Conexao& conexao, const QString& sql) {
    if (consultaAgregada(sql)) return std::nullopt;
    Comando c(conexao, sql);
    Origem o;
    for (int i = 0; i < c.colunas(); ++i) {
        const char* tabela = sqlite3_column_table_name(c.stmt(), i);
        const char* banco = sqlite3_column_database_name(c.stmt(), i);
        if (!tabela || !banco || qstrcmp(banco, "main") != 0) return std::nullopt;
        if (i == 0) o.tabela = QString::fromUtf8(tabela);
        if (o.tabela != QString::fromUtf8(tabela)) return std::nullopt;
        o.nomes << QString::fromUtf8(sqlite3_column_name(c.stmt(), i));
        o.colunas << QString::fromUtf8(sqlite3_column_origin_name(c.stmt(), i));
    }
    if (o.nomes.isEmpty()) return std::nullopt;
    return o;
}

std::vector<bool> colunasDeMoeda(const DefinicaoTabela& definicao, const QStringList& colunas) {
    std::vector<bool> moeda;
    for (const QString& coluna : colunas) {
        bool ehMoeda = false;
        for (const auto& campo : definicao.campos)
            if (campo.nome.compare(coluna, Qt::CaseInsensitive) == 0) ehMoeda = campo.tipo == TipoCampo::Moeda;
        moeda.push_back(ehMoeda);
    }
    return moeda;
}

// The rowids of the rows a single-table SELECT returns, in its order: the same text with the
// rowid put in front of its columns.
std::optional<Chaves> chavesDaConsulta(Conexao& conexao, const QString& sql, const QString& tabela) {
    const QString resto = sql.trimmed().mid(6);  // after "SELECT"
    for (const QString& linha : {QStringLiteral("rowid"), identificador(tabela) + QStringLiteral(".rowid")}) {
        std::unique_ptr<Comando> c;
        try {
            c = std::make_unique<Comando>(conexao, QStringLiteral("SELECT %1, %2").arg(linha, resto));
        } catch (const Erro&) {
            continue;  // ambiguous or aliased: try the next form
        }
        const char* origem = sqlite3_column_table_name(c->stmt(), 0);
        if (!origem || tabela != QString::fromUtf8(origem)) continue;
        std::vector<qint64> chaves;
        Comando::Uso uso(*c);
        while (c->proximo()) chaves.push_back(c->inteiro(0));
        return Chaves(std::move(chaves));
    }
    return std::nullopt;
}

// Every rowid of a table in stored order. Count, first and last come from one statement, so
// they describe one moment of the file; when they leave no room for gaps they are the keyset.
Chaves chavesDaTabela(Conexao& conexao, const QString& tabela) {
    const QString t = identificador(tabela);
    Comando resumo(conexao, QStringLiteral("SELECT (SELECT count(*) FROM main.%1), (SELECT min(rowid) FROM main.%1), "
                                           "(SELECT max(rowid) FROM main.%1)").arg(t));
    {
        Comando::Uso uso(resumo);
        resumo.proximo();
        const qint64 quantas = resumo.inteiro(0), primeira = resumo.inteiro(1), ultima = resumo.inteiro(2);
        if (quantas == 0 || ultima - primeira + 1 == quantas) return Chaves::faixa(primeira, qsizetype(quantas));
    }
    std::vector<qint64> lista;
    Comando c(conexao, QStringLiteral("SELECT rowid FROM main.%1 ORDER BY rowid").arg(t));
    Comando::Uso uso(c);
    while (c.proximo()) lista.push_back(c.inteiro(0));
    return Chaves(std::move(lista));
}

}  // namespace

Registros BancoDados::abrirRegistros(const QString& tabelaOuSelect) {
    Conexao& conexao = exigirConexao();
    Registros r;
    r.e_ = std::make_unique<Registros::Estado>();
    Registros::Estado& e = *r.e_;
    e.conexao = conexao_;

    static const QRegularExpression select(QStringLiteral(R"(^\s*SELECT\s)"), QRegularExpression::CaseInsensitiveOption);
    std::optional<Chaves> chaves;
    std::vector<bool> moeda;
    if (select.match(tabelaOuSelect).hasMatch()) {
        if (auto origem = origemUnica(conexao, tabelaOuSelect)) {
            chaves = chavesDaConsulta(conexao, tabelaOuSelect, origem->tabela);
            if (chaves) {
                e.tabela = origem->tabela;
                e.nomes = origem->nomes;
                e.colunas = origem->colunas;
                moeda = colunasDeMoeda(lerDefinicao(conexao, e.tabela), e.colunas);
            }
        }
    } else {
        e.tabela = exigirTabela(conexao, tabelaOuSelect);
        const DefinicaoTabela definicao = lerDefinicao(conexao, e.tabela);
        for (const auto& campo : definicao.campos) e.nomes << campo.nome;
        e.colunas = e.nomes;
        moeda = colunasDeMoeda(definicao, e.colunas);
        try {
            chaves = chavesDaTabela(conexao, e.tabela);
        } catch (const Erro&) {
            chaves.reset();  // a table without rowids is read as it is now
        }
    }

    if (chaves) {
        e.chaves = std::move(*chaves);
        e.atualizavel = !tabelaDoSistema(e.tabela);
    } else {
        // Read-only: the rows are kept as they are at open, numbered 0..n-1.
        const QString sql = select.match(tabelaOuSelect).hasMatch()
                                ? tabelaOuSelect
                                : QStringLiteral("SELECT * FROM main.%1").arg(identificador(e.tabela));
        Comando c(conexao, sql);
        e.nomes.clear();
        moeda.clear();
        for (int i = 0; i < c.colunas(); ++i) {
            e.nomes << QString::fromUtf8(sqlite3_column_name(c.stmt(), i));
            const char* declarado = sqlite3_column_decltype(c.stmt(), i);
            moeda.push_back(declarado && qstricmp(declarado, "CURRENCY") == 0);
        }
        Comando::Uso uso(c);
        while (c.proximo()) {
            e.lidas.push_back(qint64(e.lidas.size()));
            e.valores.acrescentar(c.stmt(), 0, c.colunas());
        }
        e.chaves = Chaves::faixa(0, qsizetype(e.lidas.size()));
        e.faixaInicio = 0;
        e.faixaFim = qint64(e.lidas.size()) - 1;
        e.fixas = true;
        e.tabela.clear();
    }
    e.moeda = std::move(moeda);
    e.bof = e.chaves.empty();
    return r;
}

Registros::Registros() = default;
Registros::Registros(Registros&&) noexcept = default;
Registros& Registros::operator=(Registros&&) noexcept = default;
Registros::~Registros() = default;

Registros::Estado& Registros::estado() const {
    if (!e_ || !e_->conexao->aberta()) objetoInvalido();
    return *e_;
}

bool Registros::aberto() const { return e_ && e_->conexao->aberta(); }
bool Registros::bof() const { return estado().bof; }
bool Registros::eof() const { return estado().eof(); }

int Registros::quantidade() const {
    const Estado& e = estado();
    return int(e.chaves.size()) - (e.atualExcluida ? 1 : 0);
}

void Registros::moverPrimeiro() {
    Estado& e = estado();
    e.mover(0);  // also drops a row deleted while current
    if (e.chaves.empty()) {
        e.bof = true;
        semRegistroAtual();
    }
}

void Registros::moverProximo() {
    Estado& e = estado();
    if (e.eof()) semRegistroAtual();
    e.mover(e.posicao + 1);
}

int Registros::numeroCampos() const { return estado().largura(); }

QString Registros::nomeCampo(int indice) const {
    const Estado& e = estado();
    if (indice < 0 || indice >= e.largura()) campoNaoEncontrado(QString::number(indice));
    return e.nomes[indice];
}

bool Registros::temCampo(const QString& nome) const { return estado().indice(nome) >= 0; }

Valor Registros::campo(int indice) const {
    Estado& e = estado();
    if (indice < 0 || indice >= e.largura()) campoNaoEncontrado(QString::number(indice));
    if (e.modo != Estado::Modo::Nenhum) return e.pendente[size_t(indice)];
    return e.valorDe(e.linhaAtual() + size_t(indice), indice);
}

Valor Registros::campo(const QString& nome) const {
    const int i = estado().indice(nome);
    if (i < 0) campoNaoEncontrado(nome);
    return campo(i);
}

void Registros::editar() {
    Estado& e = estado();
    e.exigirAtualizavel();
    e.modo = Estado::Modo::Nenhum;
    const size_t linha = e.linhaAtual();
    e.pendente.clear();
    for (int i = 0; i < e.largura(); ++i) e.pendente.push_back(e.valorDe(linha + size_t(i), i));
    e.alterado.assign(size_t(e.largura()), false);
    e.modo = Estado::Modo::Edicao;
}

void Registros::adicionarNovo() {
    Estado& e = estado();
    e.exigirAtualizavel();
    e.pendente.assign(size_t(e.largura()), Valor());
    e.alterado.assign(size_t(e.largura()), false);
    e.modo = Estado::Modo::Adicao;
}

void Registros::definir(int indice, const Valor& valor) {
    Estado& e = estado();
    if (indice < 0 || indice >= e.largura()) campoNaoEncontrado(QString::number(indice));
    if (e.modo == Estado::Modo::Nenhum) semEdicao();
    e.pendente[size_t(indice)] = valor;
    e.alterado[size_t(indice)] = true;
}

void Registros::definir(const QString& nome, const Valor& valor) {
    const int i = estado().indice(nome);
    if (i < 0) campoNaoEncontrado(nome);
    definir(i, valor);
}

void Registros::atualizar() {
    Estado& e = estado();
    if (e.modo == Estado::Modo::Nenhum) semEdicao();
    e.recusarVaziosProibidos();
    // An added row leaves the current row as it was read; an edited one is read back inside its
    // write.
    if (e.modo == Estado::Modo::Edicao)
        e.gravarEdicao();
    else
        e.gravarAdicao();
    e.modo = Estado::Modo::Nenhum;
}

void Registros::cancelarAtualizacao() {
    Estado& e = estado();
    if (e.modo == Estado::Modo::Nenhum) semEdicao();
    e.modo = Estado::Modo::Nenhum;
}

void Registros::excluir() {
    Estado& e = estado();
    e.exigirAtualizavel();
    e.modo = Estado::Modo::Nenhum;
    const size_t linha = e.linhaAtual();
    {
        TransacaoInterna transacao(*e.conexao);
        e.conferirLinha(linha);
        Comando c(*e.conexao, QStringLiteral("DELETE FROM main.%1 WHERE rowid = ?").arg(identificador(e.tabela)));
        c.ligar(1, e.chaves[e.posicao]);
        c.executar();
        transacao.confirmar();
    }
    e.atualExcluida = true;
    e.atual = -1;
    e.escritaPropria = false;
}

}  // namespace painel
