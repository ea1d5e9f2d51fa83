/*
 * Checks that pastaDaEscola returns an acceptable school folder name unchanged and rejects any
 * name that could reach outside one folder inside ELOVIA3, or that holds a control character, by
 * throwing Erro with NomeArquivoIncorreto.
 */
#include "platform/erro.h"
#include "startup/estado.h"

#include <QtTest>

using namespace painel;

class TstPastaEscola : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A school folder name from INICIO.DAD or the school record names one folder inside ELOVIA3.
    void nomeDePasta_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("aceito");
        QTest::newRow("comum") << "ESCOLA1" << true;
        QTest::newRow("com brancos e acentos") << "Escola São José" << true;
        // Three dots are accepted, while "." and "..", even with blanks around them, are refused.
        QTest::newRow("três pontos") << "..." << true;
        QTest::newRow("barra invertida") << "..\\ELOVIA3\\ESCOLA1" << false;
        QTest::newRow("barra") << "a/b" << false;
        QTest::newRow("unidade") << "D:" << false;
        QTest::newRow("ponto-ponto") << ".." << false;
        QTest::newRow("ponto-ponto com brancos") << " .. " << false;
        QTest::newRow("ponto") << "." << false;
        QTest::newRow("NUL") << QStringLiteral("ESCOLA1") + QChar(0) + QStringLiteral("X") << false;
        QTest::newRow("tab") << "ESCOLA1\t" << false;
        QTest::newRow("retorno de carro") << "ESCOLA1\r" << false;
        QTest::newRow("DEL") << "ESC\x7FOLA" << false;
        QTest::newRow("controle C1") << QString::fromUtf16(u"ESCOLA\u0085") << false;
    }
    // An accepted name must come back exactly as given, with no trimming. A name that should have
    // been refused fails at "aceitou", and a refusal must always carry the NomeArquivoIncorreto
    // error number.
    void nomeDePasta() {
        QFETCH(QString, nome);
        QFETCH(bool, aceito);
        try {
            QCOMPARE(pastaDaEscola(nome), nome);
            QVERIFY2(aceito, "aceitou");
        } catch (const Erro& e) {
            QVERIFY2(!aceito, qPrintable(e.descricao()));
            QCOMPARE(e.numero(), erros::NomeArquivoIncorreto);
        }
    }
};

QTEST_GUILESS_MAIN(TstPastaEscola)
#include "tst_pasta_escola.moc"
