/*
 * Tests that a text model of tables, fields and rows is parsed by interpretarModelo and turned
 * into a database file by criarBanco. One case builds a file in a temporary folder and reads its
 * table definitions and rows back through BancoDados. The other feeds broken models and checks
 * that the FalhaInstalacao message names the source and the faulty line.
 */
#include "install/falha_instalacao.h"
#include "install/modelo_banco.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace painel;
using namespace painel::instalacao;

class TesteModeloBanco : public QObject {
    Q_OBJECT

private slots:
    void criaTabelasComTiposELinhas() {
        // A '#' starts a comment except inside quotes, and doubled quotes stand for one quote;
        // each row lists values only for the fields that are not COUNTER.
        const ModeloBanco modelo = interpretarModelo(QStringLiteral(R"(
# comentário
tabela T1
campo ID COUNTER      # numerado pelo banco
campo NOME TEXT(30)
campo VALOR CURRENCY
linha "Diz ""olá"" # não é comentário" 1.5
linha "" NULL
tabela T2
campo N LONG
)"),
                                                     QStringLiteral("teste"));
        QTemporaryDir pasta;
        const QString caminho = pasta.filePath(QStringLiteral("T.MDB"));
        criarBanco(modelo, caminho);

        BancoDados banco = BancoDados::abrir(caminho);
        const DefinicaoTabela t1 = banco.tabela(QStringLiteral("T1"));
        QCOMPARE(t1.campos.size(), std::size_t(3));
        QCOMPARE(t1.campos[0].atributos & AtributoAutoIncremento, AtributoAutoIncremento);
        QCOMPARE(t1.campos[1].tipo, TipoCampo::Texto);
        QCOMPARE(t1.campos[1].tamanho, 30);
        QVERIFY(t1.campos[1].permiteVazio);
        QCOMPARE(t1.campos[2].tipo, TipoCampo::Moeda);
        QVERIFY(banco.existeTabela(QStringLiteral("T2")));

        Registros linhas = banco.abrirRegistros(QStringLiteral("T1"));
        // The COUNTER field is numbered by the database, so the two rows get 1 and 2 in the order
        // they were written.
        QCOMPARE(linhas.quantidade(), 2);
        QCOMPARE(linhas.campo(0), Valor(1));
        QCOMPARE(linhas.campo(1).texto(), QStringLiteral("Diz \"olá\" # não é comentário"));
        QCOMPARE(linhas.campo(2).numero(), 1.5);
        linhas.moverProximo();
        QCOMPARE(linhas.campo(0), Valor(2));
        // An empty quoted string is stored as empty text, unlike NULL, which leaves the field
        // null.
        QVERIFY(!linhas.campo(1).nulo());
        QCOMPARE(linhas.campo(1).texto(), QString());
        QVERIFY(linhas.campo(2).nulo());
    }

    void linhaErradaENomeada_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("linha");
        QTest::newRow("campo antes da tabela") << "campo A LONG" << "linha 1";
        QTest::newRow("tipo desconhecido") << "tabela T\ncampo A VARCHAR" << "linha 2";
        // Three fields with one COUNTER need two values, so the single value on the fifth line is
        // refused on that line.
        QTest::newRow("valores a menos") << "tabela T\ncampo ID COUNTER\ncampo A LONG\ncampo B LONG\nlinha 1" << "linha 5";
        QTest::newRow("aspas abertas") << "tabela T\ncampo A TEXT(5)\nlinha \"abc" << "linha 3";
        QTest::newRow("valor sem aspas") << "tabela T\ncampo A TEXT(5)\nlinha abc" << "linha 3";
    }
    void linhaErradaENomeada() {
        QFETCH(QString, texto);
        QFETCH(QString, linha);
        try {
            interpretarModelo(texto, QStringLiteral("x.modelo"));
            QFAIL("o modelo errado foi aceito");
        } catch (const FalhaInstalacao& falha) {
            // The message must hold the source name given to interpretarModelo followed by the
            // line, as in "x.modelo, linha 3"; on failure it is printed.
            QVERIFY2(falha.mensagem().contains(QStringLiteral("x.modelo, ") + linha), qPrintable(falha.mensagem()));
        }
    }
};

QTEST_GUILESS_MAIN(TesteModeloBanco)
#include "tst_modelo_banco.moc"
