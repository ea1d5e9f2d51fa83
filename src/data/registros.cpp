// Record sets: a keyset in stored order taken at open, field values read from the engine in
// chunks when rows become current.
#include "data/banco_dados.h"
#include "data/esquema.h"
#include "data/motor.h"
#include "platform/erro.h"

#include <algorithm>

namespace painel {

namespace {

// A chunk covers a key range at most `folgaFaixa` times its size (the engine's
// `linhasPorLeitura`), so that sparse keysets do not drag whole tables along.
constexpr qint64 folgaFaixa = 4;

[[noreturn]] void semRegistroAtual() {
    throw Erro(erros::SemRegistroAtual, QStringLiteral("Nenhum registro corrente."));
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

}  // namespace

void registroExcluido() { throw Erro(erros::RegistroExcluido, QStringLiteral("O registro foi excluído.")); }

void dadosAlterados() {
    throw Erro(erros::DadosAlterados,
               QStringLiteral("O registro foi alterado ou substituído por outro usuário depois de lido."));
}


struct Registros::Estado {
    std::unique_ptr<FonteLinhas> fonte;
    DescricaoConjunto* d = nullptr;  // the source's, alive as long as it is

    Chaves chaves;
    qsizetype posicao = 0;
    bool bof = false;
    bool atualExcluida = false;

    // Rows read ahead, ascending by key, valid while the source says so.
    std::vector<qint64> lidas;
    BlocoLinhas valores;
    qint64 faixaInicio = 1, faixaFim = 0;
    bool fixas = false;  // a read-only query keeps its rows for its whole life
    qsizetype atual = -1;  // offset of the current row in `valores`, -1 until read
    // The current row's cells are what this set wrote, read back inside its write; a rollback
    // since then may have undone the write, so the row is read again.
    bool escritaPropria = false;
    std::uint64_t desfeitasAoEscrever = 0;

    enum class Modo { Nenhum, Edicao, Adicao } modo = Modo::Nenhum;
    std::vector<Valor> pendente;
    std::vector<bool> alterado;

    const QString& tabela() const { return d->tabela; }
    int largura() const { return int(d->nomes.size()); }
    bool eof() const { return !atualExcluida && posicao >= chaves.size(); }

    // A cell as the set shows it: a currency column's stored integer is an amount. A value that
    // another program stored otherwise (a REAL) is shown as it is.
    Valor valorDe(size_t celula, int coluna) const {
        if (!d->moeda[size_t(coluna)]) return valores.valor(celula);
        Valor v = valores.valor(celula);
        if (v.variante().typeId() == QMetaType::LongLong) return Valor::moeda(v.variante().toLongLong());
        return v;
    }
    // A pending value as it is written: ten-thousandths in a currency column.
    Valor paraGravar(size_t coluna) const {
        const Valor& v = pendente[coluna];
        if (!d->moeda[coluna] || v.nulo()) return v;
        if (const auto dm = v.emDecimosMilesimos()) return Valor(*dm);
        throw Erro(erros::ConversaoDeTipo, QStringLiteral("Erro de conversão de tipo de dados: '%1' no campo '%2.%3'.")
                                               .arg(v.texto(), tabela(), d->colunas[int(coluna)]));
    }

    int indice(const QString& nome) const {
        for (int i = 0; i < d->nomes.size(); ++i)
            if (d->nomes[i].compare(nome, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }

    void lerAdiante() {
        const qint64 chave = chaves[posicao];
        qint64 inicio = chave, fim = chave;
        const qsizetype linhasPorLeitura = fonte->linhasPorLeitura();
        for (qsizetype j = posicao + 1; j < chaves.size() && j < posicao + linhasPorLeitura; ++j) {
            const qint64 k = chaves[j];
            const qint64 novoInicio = std::min(inicio, k), novoFim = std::max(fim, k);
            if (novoFim - novoInicio >= folgaFaixa * linhasPorLeitura) break;
            inicio = novoInicio;
            fim = novoFim;
        }
        lerFaixa(inicio, fim);
    }

    void lerFaixa(qint64 inicio, qint64 fim) {
        faixaInicio = 1;  // nothing counts as read until the whole chunk is
        faixaFim = 0;
        lidas.clear();
        valores.limpar();
        fonte->lerFaixa(inicio, fim, lidas, valores);
        faixaInicio = inicio;
        faixaFim = fim;
    }

    // The current row's first cell in `valores`; reads the row from the engine when it has just
    // become current.
    size_t linhaAtual() {
        if (atual >= 0) {  // set only while a live row is current
            if (!escritaPropria || fonte->desfeitas() == desfeitasAoEscrever) return size_t(atual);
            atual = -1;
            escritaPropria = false;
        }
        if (bof || eof()) semRegistroAtual();
        if (atualExcluida) registroExcluido();
        const qint64 chave = chaves[posicao];
        const bool naFaixa = chave >= faixaInicio && chave <= faixaFim;
        if (!naFaixa || !(fixas || fonte->leituraAtual())) lerAdiante();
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

    void exigirAtualizavel() const {
        if (!d->atualizavel) somenteLeitura();
    }

    void recusarVaziosProibidos() const {
        bool algum = false;
        for (size_t i = 0; i < pendente.size(); ++i) algum = algum || (alterado[i] && textoVazio(pendente[i]));
        if (!algum) return;
        // Read now, not at open: AllowZeroLength may have changed while the set was open.
        const DefinicaoTabela def = fonte->definicao();
        for (size_t i = 0; i < pendente.size(); ++i) {
            if (!alterado[i] || !textoVazio(pendente[i])) continue;
            for (const auto& campo : def.campos)
                if (campo.nome.compare(d->colunas[int(i)], Qt::CaseInsensitive) == 0 && campoDeTexto(campo.tipo) &&
                    !campo.permiteVazio)
                    throw Erro(erros::TextoVazioRecusado,
                               QStringLiteral("O campo '%1.%2' não pode ser uma seqüência de comprimento zero.")
                                   .arg(tabela(), campo.nome));
        }
    }

    // The changed fields and the values they are written with.
    std::pair<QStringList, std::vector<Valor>> mudancas() const {
        std::pair<QStringList, std::vector<Valor>> m;
        for (size_t i = 0; i < pendente.size(); ++i) {
            if (!alterado[i]) continue;
            m.first << d->colunas[int(i)];
            m.second.push_back(paraGravar(i));
        }
        return m;
    }

    // The row as stored after the write becomes the current row, so that the set's own change
    // does not count as someone else's at the next Edit or Delete.
    void gravarEdicao() {
        const auto [campos, valoresSql] = mudancas();
        if (campos.isEmpty()) return;
        const size_t linha = linhaAtual();
        const qint64 chave = chaves[posicao];
        // Read back into fresh buffers: the image compared inside the write lives in `valores`.
        std::vector<qint64> relidas;
        BlocoLinhas relidos;
        fonte->atualizar(chave, ImagemLinha{valores, linha, largura()}, campos, valoresSql, relidas, relidos);
        lidas = std::move(relidas);
        valores = std::move(relidos);
        faixaInicio = faixaFim = chave;
        atual = 0;
        escritaPropria = true;
        desfeitasAoEscrever = fonte->desfeitas();
    }

    void gravarAdicao() {
        const auto [campos, valoresSql] = mudancas();
        const qint64 nova = fonte->inserir(campos, valoresSql);
        const bool estavaNoFim = eof();
        // A file's engine reuses the key of a last row that is gone (deleted elsewhere, or added
        // in a transaction that was undone): the entry still holding it names no row of ours.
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

Registros BancoDados::abrirRegistros(const QString& tabelaOuSelect) {
    Registros r;
    r.e_ = std::make_unique<Registros::Estado>();
    Registros::Estado& e = *r.e_;
    e.fonte = exigirMotor().abrirFonte(tabelaOuSelect);
    e.d = &e.fonte->descricao();
    if (e.d->chaves) {
        e.chaves = std::move(*e.d->chaves);
    } else {
        // Read-only: the rows are kept as they are at open, numbered 0..n-1.
        e.valores = std::move(e.d->fixas);
        for (qsizetype i = 0; i < e.d->quantasFixas; ++i) e.lidas.push_back(qint64(i));
        e.chaves = Chaves::faixa(0, e.d->quantasFixas);
        e.faixaInicio = 0;
        e.faixaFim = qint64(e.d->quantasFixas) - 1;
        e.fixas = true;
    }
    e.bof = e.chaves.empty();
    return r;
}

Registros::Registros() = default;
Registros::Registros(Registros&&) noexcept = default;
Registros& Registros::operator=(Registros&&) noexcept = default;
Registros::~Registros() = default;

Registros::Estado& Registros::estado() const {
    if (!e_ || !e_->fonte->aberta()) objetoInvalido();
    return *e_;
}

bool Registros::aberto() const { return e_ && e_->fonte->aberta(); }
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
    return e.d->nomes[indice];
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
    e.fonte->excluir(e.chaves[e.posicao], ImagemLinha{e.valores, linha, e.largura()});
    e.atualExcluida = true;
    e.atual = -1;
    e.escritaPropria = false;
}

}  // namespace painel
