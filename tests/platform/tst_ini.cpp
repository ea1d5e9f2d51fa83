/*
 * Tests LerIni and GravarIni against a fresh test unit whose folder is what C: leads to: GravarIni
 * on C:\Tarefas.ini shows up as the unit's Tarefas.ini. Reading is checked for case-insensitive
 * section, key and file names, trimming, quote stripping, values that contain '=', cp1252
 * decoding, the first matching section winning, and a 254-character cut. Writing is checked for
 * file creation, CRLF line ends and cp1252 bytes, while every untouched byte, line end and key
 * spelling must stay as it was.
 */
#include "platform/ini.h"
#include "unidade_teste.h"

#include <QFile>
#include <QTest>

using namespace painel;

class TesteIni : public QObject {
    Q_OBJECT

    std::unique_ptr<teste::UnidadeTeste> unidade;
    // The path is logical; since init makes a new unit, the file does not exist when a test
    // starts.
    const QString arquivo = QStringLiteral("C:\\Tarefas.ini");

private slots:
    void init() {
        unidade = std::make_unique<teste::UnidadeTeste>();
        QVERIFY(unidade->valida());
    }

    void lerIni_data() {
        QTest::addColumn<QString>("secao");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("valor");
        QTest::newRow("caixa da seção e da chave") << "tarefas" << "max" << "3";
        QTest::newRow("brancos em volta") << "Tarefas" << "Espacos" << "a  b";
        // Quotes are stripped only after trimming, so the blanks inside them are kept: " x ".
        QTest::newRow("aspas duplas") << "TAREFAS" << "ASPAS" << " x ";
        QTest::newRow("aspas simples") << "TAREFAS" << "SIMPLES" << "y";
        // A double quote at one end and a single quote at the other is not a matching pair, so
        // both stay.
        QTest::newRow("aspas desiguais ficam") << "TAREFAS" << "MEIA" << "\"z'";
        QTest::newRow("igual no valor") << "TAREFAS" << "URL" << "http://x/?a=b";
        // The bytes C7 and C3 are read as cp1252, giving AÇÃO.
        QTest::newRow("cp1252") << "TAREFAS" << "NOME" << QString::fromUtf16(u"AÇÃO");
        QTest::newRow("chave faltante") << "TAREFAS" << "NADA" << "";
        // SO_OUTRA appears only in later sections, so it is not found under TAREFAS.
        QTest::newRow("chave de outra seção") << "TAREFAS" << "SO_OUTRA" << "";
        QTest::newRow("seção faltante") << "NENHUMA" << "MAX" << "";
        // "  [ Outra ]  " with blanks and LF line ends still names OUTRA, and being first, it
        // gives 1 rather than the later [OUTRA]'s 2.
        QTest::newRow("primeira seção com o nome") << "OUTRA" << "SO_OUTRA" << "1";
        // The stored value has 300 characters; the read returns the first 254.
        QTest::newRow("valor longo cortado a 254") << "LONGA" << "V" << QString(254, u'a');
    }
    void lerIni() {
        QFETCH(QString, secao);
        QFETCH(QString, chave);
        QFETCH(QString, valor);
        unidade->gravarBytes(QStringLiteral("Tarefas.ini"),
                             "[TAREFAS]\r\nMAX=3\r\n  Espacos  =  a  b  \r\nASPAS=\" x \"\r\nSIMPLES='y'\r\nMEIA=\"z'\r\n"
                             "URL=http://x/?a=b\r\nNOME=A\xC7\xC3O\r\n\r\n  [ Outra ]  \nSO_OUTRA=1\n[OUTRA]\nSO_OUTRA=2\n"
                             "[LONGA]\r\nV=" + QByteArray(300, 'a') + "\r\n");
        // The file name is given in another case than Tarefas.ini and must still be found.
        QCOMPARE(LerIni(secao, chave, QStringLiteral("c:\\TAREFAS.INI")), valor);
    }

    void lerArquivoOuUnidadeFaltante() {
        QCOMPARE(LerIni(QStringLiteral("A"), QStringLiteral("B"), arquivo), QString());
        // An unmapped drive gives an empty string, just as a missing file does, with no exception.
        QCOMPARE(LerIni(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Q:\\x.ini")), QString());
    }

    void gravarCriaArquivoSecaoEChave() {
        GravarIni(QStringLiteral("TAREFAS"), QStringLiteral("MAX"), QStringLiteral("0  FEITO EM:"), arquivo);
        // A new file gets the section and the key, each line ending in CRLF.
        QCOMPARE(unidade->bytesDe(QStringLiteral("Tarefas.ini")), QByteArray("[TAREFAS]\r\nMAX=0  FEITO EM:\r\n"));
        GravarIni(QStringLiteral("OUTRA"), QStringLiteral("K"), QString::fromUtf16(u"é"), arquivo);
        QCOMPARE(unidade->bytesDe(QStringLiteral("Tarefas.ini")),
                 QByteArray("[TAREFAS]\r\nMAX=0  FEITO EM:\r\n[OUTRA]\r\nK=\xE9\r\n"));
        QCOMPARE(LerIni(QStringLiteral("outra"), QStringLiteral("k"), arquivo), QString::fromUtf16(u"é"));
    }

    void gravarMantemORestoByteAByte_data() {
        QTest::addColumn<QString>("secao");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QByteArray>("depois");
        QTest::newRow("troca o valor, mantém a grafia da chave")
            << "TAREFAS" << "max" << QByteArray("; comentario\n[Tarefas]\nMax=NOVO\n  Feito=sim\n\n[Outra]\r\nX=1");
        QTest::newRow("chave nova no fim da seção, antes da linha em branco")
            << "tarefas" << "NOVA" << QByteArray("; comentario\n[Tarefas]\nMax = 3 \n  Feito=sim\nNOVA=NOVO\r\n\n[Outra]\r\nX=1");
        QTest::newRow("chave nova na última seção sem fim de linha")
            << "OUTRA" << "Y" << QByteArray("; comentario\n[Tarefas]\nMax = 3 \n  Feito=sim\n\n[Outra]\r\nX=1\r\nY=NOVO\r\n");
        QTest::newRow("seção nova no fim")
            << "NOVA" << "K" << QByteArray("; comentario\n[Tarefas]\nMax = 3 \n  Feito=sim\n\n[Outra]\r\nX=1\r\n[NOVA]\r\nK=NOVO\r\n");
    }
    void gravarMantemORestoByteAByte() {
        QFETCH(QString, secao);
        QFETCH(QString, chave);
        QFETCH(QByteArray, depois);
        unidade->gravarBytes(QStringLiteral("Tarefas.ini"),
                             "; comentario\n[Tarefas]\nMax = 3 \n  Feito=sim\n\n[Outra]\r\nX=1");
        GravarIni(secao, chave, QStringLiteral("NOVO"), arquivo);
        QCOMPARE(unidade->bytesDe(QStringLiteral("Tarefas.ini")), depois);
    }

    void gravarEmPastaOuUnidadeFaltanteSoRespondeFalso() {
        // The first call succeeds and creates the file in C:, showing that the failures below come
        // only from the missing folder and the unmapped drive.
        QVERIFY(GravarIni(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), arquivo));
        QVERIFY(!GravarIni(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("C:\\nada\\x.ini")));
        QVERIFY(!GravarIni(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("Q:\\x.ini")));
        // A failed write must not create the missing folder nada.
        QVERIFY(!QFile::exists(unidade->caminho(QStringLiteral("nada"))));
    }
};

QTEST_GUILESS_MAIN(TesteIni)
#include "tst_ini.moc"
