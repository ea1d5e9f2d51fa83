// The adjustment of a school's main database to the template, against small databases built here.
#include "data/banco_dados.h"
#include "instalacao_gerente.h"
#include "operators/ajuste_banco.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "plataforma_teste.h"
#include "startup/estado.h"
#include "unidade_teste.h"

#include <QDir>
#include <QtTest>

using namespace painel;
using namespace painel::teste;

namespace {

DefinicaoCampo campoTexto(const QString& nome, int tamanho = 50) { return {nome, TipoCampo::Texto, tamanho, 0, false}; }
DefinicaoCampo numero(const QString& nome) { return {nome, TipoCampo::Duplo, 8, 0, false}; }

const QString Principal = QStringLiteral("C:\\ELOVIA3\\ESCOLA\\ARQUIVO.MDB");
const QString Modelo = QStringLiteral("C:\\ELOVIA3\\XARQUIVO.MDB");

// Tables of the list, each with the one field CODIGO, except those named in `proprias`; names
// in `ausentes` are left out.
void criarTabelas(BancoDados& banco, const std::vector<DefinicaoTabela>& proprias, const QStringList& ausentes) {
    for (const QString& nome : ajuste_banco::TabelasObrigatorias) {
        if (ausentes.contains(nome))
            continue;
        const auto propria = std::find_if(proprias.begin(), proprias.end(), [&](const DefinicaoTabela& t) { return t.nome == nome; });
        banco.criarTabela(propria != proprias.end() ? *propria : DefinicaoTabela{nome, false, {campoTexto(QStringLiteral("CODIGO"), 10)}});
    }
    for (const DefinicaoTabela& t : proprias)
        if (!ajuste_banco::TabelasObrigatorias.contains(t.nome))
            banco.criarTabela(t);
}

// A school ESCOLA whose main database lacks DESPESASEXTRASCEJA and CX, and a template that has
// the first with two rows but not the second.
struct Ajuste {
    UnidadeTeste unidade;
    Estado estado;
    PlataformaTeste plataforma;

    Ajuste() {
        QDir().mkpath(unidade.caminho(QStringLiteral("ELOVIA")));
        QDir().mkpath(unidade.caminho(QStringLiteral("ELOVIA3/ESCOLA/E3BASICO")));
        estado.CaminhoBase = QStringLiteral("C:\\");
        estado.PastaEscola = estado.ConfigInicio[14] = QStringLiteral("ESCOLA");
        BancoDados operacoes = BancoDados::criar(estado.caminhoOperacoes());
        operacoes.criarTabela({QStringLiteral("MANTENEDORAS"), false, {campoTexto(QStringLiteral("NOME"))}});

        const DefinicaoTabela adm{QStringLiteral("ADM"), false,
                                  {campoTexto(QStringLiteral("CODIGO"), 10), campoTexto(QStringLiteral("NOME")), numero(QStringLiteral("VALOR")),
                                   {QStringLiteral("OBS"), TipoCampo::Memorando, 0, 0, false}}};
        // ADM_COMPLEMENTO shares three fields with ADM, whose name it holds too.
        DefinicaoTabela complemento = adm;
        complemento.nome = QStringLiteral("ADM_COMPLEMENTO");
        complemento.campos.push_back(campoTexto(QStringLiteral("COMPLEMENTO")));
        BancoDados modelo = BancoDados::criar(Modelo);
        criarTabelas(modelo,
                     {adm, complemento,
                      {QStringLiteral("DESPESASEXTRASCEJA"), false, {campoTexto(QStringLiteral("CODIGO"), 10), campoTexto(QStringLiteral("DESCRICAO"), 80)}}},
                     {QStringLiteral("CX")});
        modelo.executar(QStringLiteral("INSERT INTO DESPESASEXTRASCEJA VALUES ('1', 'Apostila'), ('2', 'Uniforme')"));

        BancoDados escola = BancoDados::criar(Principal);
        criarTabelas(escola,
                     {adm,
                      {QStringLiteral("ADM_TEMP"), false, {campoTexto(QStringLiteral("CODIGO"), 10), campoTexto(QStringLiteral("NOME"))}},
                      // Lacks three of ADM's fields but has as many in all.
                      {QStringLiteral("ADMFILANTROPIA"), false,
                       {campoTexto(QStringLiteral("CODIGO"), 10), campoTexto(QStringLiteral("A")), campoTexto(QStringLiteral("B")), campoTexto(QStringLiteral("C"))}},
                      {QStringLiteral("RENOVACOES"), false, {campoTexto(QStringLiteral("MATRICULA"), 6), campoTexto(QStringLiteral("DATA"), 10)}},
                      // Holds ADM's name only when letter case is ignored.
                      {QStringLiteral("adm_antiga"), false, {campoTexto(QStringLiteral("CODIGO"), 10)}}},
                     {QStringLiteral("DESPESASEXTRASCEJA"), QStringLiteral("CX")});
        escola.executar(QStringLiteral("INSERT INTO ADM_TEMP VALUES ('7', 'Sete')"));
    }

    void renovacoes(const QStringList& datas) const {
        BancoDados escola = BancoDados::abrir(Principal);
        for (const QString& d : datas)
            escola.executar(QStringLiteral("INSERT INTO RENOVACOES VALUES ('1', ?)"), {Valor(d)});
    }

    QStringList log() const {
        try {
            return texto::lerLinhas(QStringLiteral("C:\\ELOVIA\\erros.txt"));
        } catch (const Erro&) {
            return {};
        }
    }
};

// Everything the adjustment may change: definitions (with AllowZeroLength) and rows.
QStringList retrato(const QString& caminho) {
    BancoDados banco = BancoDados::abrir(caminho);
    QStringList r;
    for (const DefinicaoTabela& t : banco.tabelas()) {
        if (t.sistema)
            continue;
        QStringList campos;
        for (const DefinicaoCampo& c : t.campos)
            campos << QStringLiteral("%1:%2:%3:%4").arg(c.nome).arg(int(c.tipo)).arg(c.tamanho).arg(c.permiteVazio);
        r << t.nome + u'(' + campos.join(u',') + u')';
        for (Registros linhas = banco.abrirRegistros(t.nome); !linhas.eof(); linhas.moverProximo()) {
            QStringList valores;
            for (int i = 0; i < linhas.numeroCampos(); ++i)
                valores << (linhas.campo(i).nulo() ? QStringLiteral("<nulo>") : linhas.campo(i).texto());
            r << QStringLiteral("  ") + valores.join(u'|');
        }
    }
    return r;
}

QStringList nomesDosCampos(const QString& tabela) {
    QStringList r;
    for (const DefinicaoCampo& c : BancoDados::abrir(Principal).tabela(tabela).campos)
        r << c.nome;
    return r;
}

}  // namespace

class TstAjusteBanco : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ajustaEUmaSegundaVezNadaMuda() {
        Ajuste a;
        a.renovacoes({"29/02/2023", "29/02/2024", "29/02/1900", "29/02/2000", "28/02/2023", "15/03/2023", "29/02/20x3",
                      "29/02", "01/02/2023"});
        QStringList eventos;
        ajuste_banco::ajustar(a.estado, a.plataforma, [&](bool visivel) {
            eventos << (visivel ? QStringLiteral("aviso") : QStringLiteral("sem aviso"));
            eventos << a.plataforma.cursores;
        });
        QCOMPARE(eventos, QStringList({"aviso", "sem aviso", "espera", "normal"}));

        // The missing table comes with the template's rows; the one the template lacks is logged.
        BancoDados escola = BancoDados::abrir(Principal);
        Registros despesas = escola.abrirRegistros(QStringLiteral("DESPESASEXTRASCEJA"));
        QCOMPARE(despesas.quantidade(), 2);
        despesas.moverProximo();
        QCOMPARE(despesas.campo(QStringLiteral("DESCRICAO")).texto(), QStringLiteral("Uniforme"));
        QVERIFY(!escola.existeTabela(QStringLiteral("CX")));
        const QStringList log = a.log();
        QCOMPARE(log.size(), 1);
        QVERIFY2(log[0].startsWith(QStringLiteral("3078 - ")) && log[0].contains(QStringLiteral("CX")), qPrintable(log[0]));

        // Fields: ADM_TEMP gets ADM's, with their type and size; a table as wide as ADM gets none.
        QCOMPARE(nomesDosCampos(QStringLiteral("ADM_TEMP")), QStringList({"CODIGO", "NOME", "VALOR", "OBS"}));
        const DefinicaoTabela temp = escola.tabela(QStringLiteral("ADM_TEMP"));
        QCOMPARE(temp.campos[2].tipo, TipoCampo::Duplo);
        QCOMPARE(temp.campos[3].tipo, TipoCampo::Memorando);
        QCOMPARE(nomesDosCampos(QStringLiteral("ADMFILANTROPIA")), QStringList({"CODIGO", "A", "B", "C"}));
        // A name holds the template's with its letter case: adm_antiga gets nothing of ADM.
        QCOMPARE(nomesDosCampos(QStringLiteral("adm_antiga")), QStringList({"CODIGO"}));
        // ADM_COMPLEMENTO holds the names of ADM and of ADM_COMPLEMENTO: the second template table
        // compares with the fields the first appended, so the shared ones come once and no
        // appending fails (the log holds CX's line only).
        QCOMPARE(nomesDosCampos(QStringLiteral("ADM_COMPLEMENTO")), QStringList({"CODIGO", "NOME", "VALOR", "OBS", "COMPLEMENTO"}));
        Registros linha = escola.abrirRegistros(QStringLiteral("ADM_TEMP"));
        QCOMPARE(linha.campo(QStringLiteral("NOME")).texto(), QStringLiteral("Sete"));

        // Empty text: every text field of the school database, and the operations database.
        for (const DefinicaoTabela& t : escola.tabelas())
            for (const DefinicaoCampo& c : t.campos)
                if (!t.sistema && (c.tipo == TipoCampo::Texto || c.tipo == TipoCampo::Memorando))
                    QVERIFY2(c.permiteVazio, qPrintable(t.nome + u'.' + c.nome));
        QVERIFY(BancoDados::abrir(a.estado.caminhoOperacoes()).tabela(QStringLiteral("MANTENEDORAS")).campos[0].permiteVazio);

        // 29 February only where the year has none.
        QStringList datas;
        for (Registros r = escola.abrirRegistros(QStringLiteral("RENOVACOES")); !r.eof(); r.moverProximo())
            datas << r.campo(QStringLiteral("DATA")).texto();
        QCOMPARE(datas, QStringList({"28/02/2023", "29/02/2024", "28/02/1900", "29/02/2000", "28/02/2023", "15/03/2023",
                                     "29/02/20x3", "29/02", "01/02/2023"}));

        // A second run changes nothing more.
        const QStringList antes = retrato(Principal);
        ajuste_banco::ajustar(a.estado, a.plataforma);
        QCOMPARE(retrato(Principal), antes);
    }

    // What cannot be done is skipped, one log line each, and the rest still runs.
    void passosImpossiveis() {
        {
            Ajuste a;
            BancoDados::abrir(Principal).executar(QStringLiteral("DROP TABLE RENOVACOES"));
            BancoDados::abrir(Principal).criarTabela({QStringLiteral("RENOVACOES"), false, {campoTexto(QStringLiteral("MATRICULA"))}});
            ajuste_banco::ajustar(a.estado, a.plataforma);
            QCOMPARE(a.log().size(), 2);  // RENOVACOES without DATA, and CX
            QVERIFY(BancoDados::abrir(Principal).existeTabela(QStringLiteral("DESPESASEXTRASCEJA")));
        }
        {
            Ajuste a;
            QVERIFY(QFile::remove(a.unidade.caminho(QStringLiteral("ELOVIA3/XARQUIVO.MDB"))));
            ajuste_banco::ajustar(a.estado, a.plataforma);
            // Two missing tables and the field step: the template could not be opened.
            QCOMPARE(a.log().size(), 3);
            for (const QString& linha : a.log())
                QVERIFY2(linha.startsWith(QStringLiteral("3024 - ")), qPrintable(linha));
            QVERIFY(a.plataforma.mensagens.empty());
        }
        {
            Ajuste a;
            QVERIFY(QFile::remove(a.unidade.caminho(QStringLiteral("ELOVIA3/ESCOLA/ARQUIVO.MDB"))));
            ajuste_banco::ajustar(a.estado, a.plataforma);
            QCOMPARE(a.log().size(), 1);
            QVERIFY(a.log()[0].startsWith(QStringLiteral("3024 - ")));
            QCOMPARE(a.plataforma.cursores, QStringList({"espera", "normal"}));
        }
    }

    // From the manager: the notice while the adjustment runs, then CONFIG2, then the window is
    // activated again; the name box keeps what it held.
    void peloGerente() {
        InstalacaoGerente inst;
        inst.operador(QStringLiteral("ANA"), QStringLiteral("1111"));
        auto gerente = inst.abrirGerente();
        gerente->selecionarOperador(0);
        QCOMPARE(inst.estado.ModoInclusao, 0);
        QStringList eventos;
        inst.plataforma.formularios[QStringLiteral("CONFIG2")] = [&] { eventos << QStringLiteral("CONFIG2"); };
        gerente->configuracaoAvancada([&](bool visivel) { eventos << (visivel ? QStringLiteral("aviso") : QStringLiteral("sem aviso")); });
        QCOMPARE(eventos, QStringList({"aviso", "sem aviso", "CONFIG2"}));
        QCOMPARE(inst.plataforma.cursores, QStringList({"espera", "normal"}));
        QCOMPARE(inst.estado.ModoInclusao, 1);
        QCOMPARE(gerente->caixa(Gerente::Caixa::Nome).texto, QStringLiteral("ANA"));
        QCOMPARE(gerente->operadores(), QStringList({"ANA"}));
    }
};

QTEST_MAIN(TstAjusteBanco)
#include "tst_ajuste_banco.moc"
