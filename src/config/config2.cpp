#include "config/config2.h"

#include "config/parametros_avancados.h"
#include "platform/arquivos.h"
#include "platform/plataforma.h"
#include "platform/texto.h"
#include "startup/estado.h"
#include "startup/passos.h"

namespace painel {

namespace {

const QString Titulo = QStringLiteral("Corvana Sistemas");
const QString TabelaParametros = QStringLiteral("CONFIGURACAO");
const QString TabelaMantenedoras = QStringLiteral("MANTENEDORAS");
const QString PastaConversor = QStringLiteral("C:\\OUTPUT");
const QString Marcador = QStringLiteral("BAK.BAK");
const QString CampoDescricao = QStringLiteral("DESCRICAO");

constexpr int CampoPequenoDemais = 3163;

// The old engine's answer to a text longer than its field; our files do not enforce the size, so
// the save checks it before writing.
Erro textoLongoDemais(int numero, int tamanho) {
    return Erro(CampoPequenoDemais, QStringLiteral("O campo é pequeno demais para aceitar a quantidade de dados que você tentou "
                                     "adicionar (parâmetro %1: no máximo %2 caracteres).")
                          .arg(numero)
                          .arg(tamanho));
}

// The field that keeps each parameter's description for the programs that list the table; the
// table of an older installation may not have it.
std::optional<DefinicaoCampo> campoDaDescricao(const DefinicaoTabela& tabela) {
    for (const DefinicaoCampo& campo : tabela.campos)
        if (campo.nome.compare(CampoDescricao, Qt::CaseInsensitive) == 0)
            return campo;
    return std::nullopt;
}

// MoveFirst unless the set holds no record (BOF and EOF at once).
void irAoPrimeiro(Registros& tabela) {
    if (!(tabela.bof() && tabela.eof()))
        tabela.moverPrimeiro();
}

}  // namespace

const QString Config2::Legenda = QStringLiteral("Configuração avançada do ELOVIA");

Config2::Config2(Estado& estado, Plataforma& plataforma)
    : estado_(estado), plataforma_(plataforma),
      grade_(parametros::Quantidade, 4, {QString(), QStringLiteral("Descrição da ação"), QStringLiteral("Opção"), QString()}),
      legenda_(1, parametros::Classes), mantenedoras_(0, 0) {
    for (int numero = 1; numero <= parametros::Quantidade; ++numero) {
        const parametros::Parametro& p = parametros::parametro(numero);
        grade_.definirTexto(numero, ColunaNumero, QString::number(numero));
        grade_.definirTexto(numero, ColunaDescricao, p.descricao.toString());
        grade_.definirCor(numero, ColunaDescricao, parametros::classe(p.classe).corLinhas);
        grade_.definirTexto(numero, ColunaValor, p.proposto.toString());
        grade_.definirTexto(numero, ColunaClasse, QString::number(p.classe));
    }
    grade_.tornarEditavel(ColunaValor);
    grade_.mostrarTextoNaDica(ColunaDescricao);
    grade_.alinharColuna(ColunaNumero, Qt::AlignCenter);
    for (int coluna = 1; coluna <= parametros::Classes; ++coluna) {
        const parametros::Classe& c = parametros::classe(parametros::OrdemLegenda[size_t(coluna - 1)]);
        legenda_.definirTexto(1, coluna, c.legenda.toString());
        legenda_.definirCor(1, coluna, c.corLegenda);
    }
}

ConfiguracaoImpressao Config2::impressao() {
    ConfiguracaoImpressao c;
    c.textoAbortar = QStringLiteral("Imprimindo");
    c.cabecalho = QStringLiteral("/f1 /fn\"Lucida\"/fz\"24\" /fb1 /fi1") + QStringLiteral("Configurador Elovia") +
                  QStringLiteral("/n /f1 /fn\"Lucida\"/fz\"16\" /fb1 /fi1") + texto::aparar(Legenda) +
                  QStringLiteral("/fn\"Arial\" /fz\"10\" /r Página /p");
    c.margemEsquerda = 0;
    c.margemDireita = 0;
    c.margemTopo = 3;
    c.margemBase = 0;
    c.borda = c.cabecalhosColunas = c.cabecalhosLinhas = c.cores = c.linhasGrade = c.sombras = true;
    return c;
}

void Config2::avisar(const QString& texto) { plataforma_.mensagem(texto, Titulo, Icone::Exclamacao); }

void Config2::falhaImpressao() { avisar(QStringLiteral("Não foi possível imprimir a grade.")); }

void Config2::ativar() {
    Ampulheta ampulheta(plataforma_);
    passo([&] { carregarValores(); });
}

// Column 3 over the proposed values, record k into row k; records past the grid are not shown.
// A record without a value leaves its row's proposed value, which the next save stores: the old
// grid refused a Null and kept what the cell held.
void Config2::carregarValores() {
    // Another workstation may have rewritten the table since the start: take its rows as they are.
    passo([&] { reabrirTabela(); });
    Registros& tabela = estado_.TabelaConfiguracao;
    irAoPrimeiro(tabela);
    for (int linha = 1; !tabela.eof() && linha <= grade_.linhas(); ++linha) {
        if (const Valor valor = tabela.campo(0); !valor.nulo())
            grade_.definirTexto(linha, ColunaValor, valor.texto());
        tabela.moverProximo();
    }
}

void Config2::reabrirTabela() {
    if (estado_.BancoOperacoes)
        estado_.TabelaConfiguracao = estado_.BancoOperacoes->abrirRegistros(TabelaParametros);
}

void Config2::ordenarColuna1() { grade_.ordenar(ColunaNumero); }

void Config2::gravarESair() {
    ordenarColuna1();
    try {
        Ampulheta ampulheta(plataforma_);
        regravarTabela();
        passo([&] { arquivos::criarPasta(PastaConversor); });
        passo([&] { recarregarParametros(); });
        marcarPastaBackup();
    } catch (const Erro& e) {
        avisar(QStringLiteral("Não foi possível gravar a configuração (%1 - %2). Nada foi alterado.")
                   .arg(e.numero())
                   .arg(e.descricao()));
        return;
    }
    avisarPastaBackupSemBarra();
    fechada_ = true;
    if (aoFechar_)
        aoFechar_();
}

void Config2::regravarTabela() {
    for (int linha : {parametros::PastaMonitor, parametros::ArquivoMonitor, parametros::PastaConversorPdf})
        if (texto::aparar(grade_.texto(linha, ColunaValor)).isEmpty())
            grade_.definirTexto(linha, ColunaValor, parametros::valorNaFalta(linha));
    if (!estado_.BancoOperacoes)
        throw Erro(erros::ObjetoNaoDefinido, QStringLiteral("O banco de dados de operações não está aberto."));
    BancoDados& banco = *estado_.BancoOperacoes;
    const DefinicaoTabela definicao = banco.tabela(TabelaParametros);
    const DefinicaoCampo campo = definicao.campos.at(0);
    const std::optional<DefinicaoCampo> descricao = campoDaDescricao(definicao);
    for (int linha = 1; linha <= grade_.linhas(); ++linha)
        if (campo.tamanho > 0 && grade_.texto(linha, ColunaValor).size() > campo.tamanho)
            throw textoLongoDemais(linha, campo.tamanho);
    try {
        Transacao transacao(banco);
        // Every row, not only those read when the form opened: a row another program added since
        // would stay ahead of the new ones and shift every parameter by one.
        banco.executar(QStringLiteral("DELETE FROM ") + TabelaParametros);
        Registros& tabela = estado_.TabelaConfiguracao;
        for (int linha = 1; linha <= grade_.linhas(); ++linha) {
            tabela.adicionarNovo();
            tabela.definir(0, Valor(grade_.texto(linha, ColunaValor)));
            // Unlike a value, a description is not the operator's to shorten: a narrower field
            // keeps its start rather than refuse the save.
            if (descricao)
                tabela.definir(descricao->nome, Valor(descricao->tamanho > 0
                                                          ? grade_.texto(linha, ColunaDescricao).left(descricao->tamanho)
                                                          : grade_.texto(linha, ColunaDescricao)));
            tabela.atualizar();
        }
        transacao.confirmar();
    } catch (const Erro&) {
        // Undone: the record set's rows are those of the table again.
        passo([&] { reabrirTabela(); });
        throw;
    }
    passo([&] { reabrirTabela(); });
}

void Config2::recarregarParametros() {
    for (Valor& v : estado_.ParametrosAvancados)
        v = Valor();
    Registros& tabela = estado_.TabelaConfiguracao;
    irAoPrimeiro(tabela);
    for (size_t k = 1; !tabela.eof() && k < estado_.ParametrosAvancados.size(); tabela.moverProximo(), ++k)
        estado_.ParametrosAvancados[k] = tabela.campo(0);
}

QString Config2::pastaBackup() const { return grade_.texto(parametros::PastaBackup, ColunaValor).section(u',', 0, 0); }

// The backup start looks for the folder's text followed by BAK.BAK, exactly as stored (the folder
// ends with a backslash): the marker is written under that same name, or the backup would never
// find it. A second path after a comma is the modules' business.
void Config2::marcarPastaBackup() {
    const QString pasta = pastaBackup();
    if (texto::aparar(pasta).isEmpty())
        return;
    if (teste([&] { return arquivos::existe(pasta + Marcador); }))
        return;
    try {
        arquivos::criarPasta(pasta);
    } catch (const Erro& e) {
        if (e.numero() == erros::CaminhoNaoEncontrado || e.numero() == erros::NomeArquivoIncorreto) {
            plataforma_.mensagem(QStringLiteral("ATENÇÃO, NÃO CONSEGUI ENCONTRAR A PASTA PARA O BACKUP QUE SERIA ESTA: ") +
                                     estado_.ParametrosAvancados[parametros::PastaBackup].texto() +
                                     QStringLiteral(", MAS GRAVEI A CONFIGURAÇÃO COM SUCESSO, VERIFIQUE."),
                                 Titulo, Icone::Critico);
            plataforma_.encerrar();
        }
    }
    passo([&] { texto::gravarLinhas(pasta + Marcador, {QStringLiteral("1")}); });
}

// The value stays as typed: the operator may mean it, and the backup start reads it as it is. The
// warning only tells where that start will look.
void Config2::avisarPastaBackupSemBarra() {
    const QString pasta = pastaBackup();
    if (texto::aparar(pasta).isEmpty() || pasta.endsWith(u'\\'))
        return;
    avisar(QStringLiteral("A configuração foi gravada, mas a pasta do backup (parâmetro 3) não termina em \\: o backup "
                          "vai procurar o arquivo %1. Para usar a pasta %2, termine o parâmetro com \\.")
               .arg(pasta + Marcador, pasta));
}

bool Config2::mostrarAba(Aba aba, int linhaMantenedora) {
    if (aba_ == AbaMantenedoras && aba != AbaMantenedoras && !sairDaMantenedora(linhaMantenedora))
        return false;
    aba_ = aba;
    if (aba == AbaMantenedoras)
        abrirMantenedoras();
    return true;
}

void Config2::abrirMantenedoras() {
    registrosMantenedoras_ = Registros();
    bancoMantenedoras_.reset();
    mantenedoras_.redefinir(0, {});
    mostradas_.clear();
    try {
        bancoMantenedoras_ = BancoDados::abrir(estado_.caminhoOperacoes());
        mostrarMantenedoras();
    } catch (const Erro& e) {
        avisar(QStringLiteral("Não foi possível abrir as mantenedoras (%1 - %2).").arg(e.numero()).arg(e.descricao()));
    }
}

// Every record, then an empty row where a new one is typed.
void Config2::mostrarMantenedoras() {
    const DefinicaoTabela definicao = bancoMantenedoras_->tabela(TabelaMantenedoras);
    registrosMantenedoras_ = bancoMantenedoras_->abrirRegistros(TabelaMantenedoras);
    QStringList titulos;
    for (const DefinicaoCampo& c : definicao.campos)
        titulos << c.nome;
    mostradas_.clear();
    for (Registros& r = registrosMantenedoras_; !r.eof(); r.moverProximo()) {
        QStringList textos;
        for (int campo = 0; campo < r.numeroCampos(); ++campo)
            textos << r.campo(campo).texto();
        mostradas_.push_back(textos);
    }
    mostradas_.push_back(QStringList(titulos.size()));
    mantenedoras_.redefinir(int(mostradas_.size()), titulos);
    for (size_t linha = 0; linha < mostradas_.size(); ++linha)
        for (int coluna = 0; coluna < titulos.size(); ++coluna)
            mantenedoras_.definirTexto(int(linha) + 1, coluna + 1, mostradas_[linha][coluna]);
    for (size_t campo = 0; campo < definicao.campos.size(); ++campo)
        if (!(definicao.campos[campo].atributos & AtributoAutoIncremento))
            mantenedoras_.tornarEditavel(int(campo) + 1);
}

bool Config2::sairDaMantenedora(int linha) {
    if (linha < 1 || linha > int(mostradas_.size()) || !bancoMantenedoras_)
        return true;
    try {
        gravarMantenedora(linha);
        return true;
    } catch (const Erro& e) {
        plataforma_.mensagem(e.descricao(), Titulo, Icone::Exclamacao);
        return false;
    }
}

void Config2::gravarMantenedora(int linha) {
    const QStringList& antes = mostradas_[size_t(linha - 1)];
    std::vector<int> mudados;
    for (int coluna = 1; coluna <= mantenedoras_.colunas(); ++coluna)
        if (mantenedoras_.texto(linha, coluna) != antes[coluna - 1])
            mudados.push_back(coluna);
    if (mudados.empty())
        return;
    const bool nova = linha == int(mostradas_.size());
    Registros& r = registrosMantenedoras_;
    if (nova) {
        r.adicionarNovo();
    } else {
        r.moverPrimeiro();
        for (int i = 1; i < linha; ++i)
            r.moverProximo();
        r.editar();
    }
    try {
        // An emptied cell takes the value away rather than storing an empty text.
        for (int coluna : mudados) {
            const QString texto = mantenedoras_.texto(linha, coluna);
            r.definir(coluna - 1, texto.isEmpty() ? Valor() : Valor(texto));
        }
        r.atualizar();
    } catch (const Erro&) {
        passo([&] { r.cancelarAtualizacao(); });
        throw;
    }
    if (nova) {
        mostrarMantenedoras();  // the new record with its number, and a new empty row
        return;
    }
    QStringList agora;
    for (int coluna = 1; coluna <= mantenedoras_.colunas(); ++coluna)
        agora << mantenedoras_.texto(linha, coluna);
    mostradas_[size_t(linha - 1)] = agora;
}

}  // namespace painel
