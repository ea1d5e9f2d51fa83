/*
 * Checks the texto helpers on the test drive: cp1252 conversion both ways, trimming of blanks, and
 * line files written with CR LF and read with either ending. codigoCp1252 and caractereCp1252 map
 * each byte value to one character and back, and paraCp1252 writes '?' for anything with no byte.
 * Paths match regardless of case, so a file first written as Inicio.dad is rewritten through
 * C:\INICIO.DAD. A missing file and a missing folder raise different error numbers.
 */
#include "platform/erro.h"
#include "platform/texto.h"
#include "unidade_teste.h"

#include <QSet>
#include <QTest>

using namespace painel;

class TesteTexto : public QObject {
    Q_OBJECT

    std::unique_ptr<teste::UnidadeTeste> unidade;

private slots:
    void init() {
        unidade = std::make_unique<teste::UnidadeTeste>();
        QVERIFY(unidade->valida());
    }

    void cp1252BijetivoSobreOs256Bytes() {
        QByteArray todos;
        QSet<QChar> vistos;
        // Every byte value 0..255 must decode to a character that encodes back to the same value.
        for (int codigo = 0; codigo < 256; ++codigo) {
            todos += static_cast<char>(codigo);
            const QChar c = texto::caractereCp1252(codigo);
            QCOMPARE(texto::codigoCp1252(c), codigo);
            vistos.insert(c);
        }
        // 256 distinct characters means no two bytes share one, so the mapping is one-to-one.
        QCOMPARE(vistos.size(), 256);
        // The same holds for whole strings: all 256 bytes survive a decode followed by an encode.
        QCOMPARE(texto::paraCp1252(texto::deCp1252(todos)), todos);
    }

    void cp1252PontosConhecidos() {
        // Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D decode to the control characters of the same
        // value, so they still round-trip.
        QCOMPARE(texto::deCp1252("\x80\x81\x8D\x8F\x90\x9D\x9F\xE7\xE3"),
                 QString::fromUtf16(u"€\u0081\u008D\u008F\u0090\u009DŸçã"));
        QCOMPARE(texto::paraCp1252(QString::fromUtf16(u"ATENÇÃO – “x”")), QByteArray("ATEN\xC7\xC3O \x96 \x93x\x94"));
    }

    void foraDaPaginaViraInterrogacao() {
        QCOMPARE(texto::codigoCp1252(QChar(0x0100)), -1);
        // U+0100, the ideograph and the emoji each give a single '?'. This holds for the emoji
        // too, although it takes two UTF-16 units.
        QCOMPARE(texto::paraCp1252(QString::fromUtf16(u"a\u0100b日😀c")), QByteArray("a?b??c"));
    }

    void apararTiraSoBrancos_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("aparado");
        QTest::newRow("brancos nas pontas") << "  ESCOLA 1  " << "ESCOLA 1";
        // A string made only of spaces trims to an empty one.
        QTest::newRow("só brancos") << "   " << "";
        QTest::newRow("vazio") << "" << "";
        QTest::newRow("brancos de dentro ficam") << " a  b " << "a  b";
        // Code 160 (non-breaking space) is a character of the stored text, not a blank.
        QTest::newRow("espaço não separável fica") << QString::fromUtf16(u" ESCOLA  ") << QString::fromUtf16(u"ESCOLA ");
        QTest::newRow("só espaços não separáveis") << QString::fromUtf16(u"  ") << QString::fromUtf16(u"  ");
        // Tab, CR and LF at the ends are kept; only the spaces around them go.
        QTest::newRow("tab e quebras de linha ficam") << " \tx\r\n " << "\tx\r\n";
    }
    void apararTiraSoBrancos() {
        QFETCH(QString, texto);
        QFETCH(QString, aparado);
        QCOMPARE(texto::aparar(texto), aparado);
    }

    void gravarLinhasUsaCrLfECp1252() {
        texto::gravarLinhas(QStringLiteral("C:\\Inicio.dad"),
                            {QString::fromUtf16(u"ESCOLA AÇÃO"), QString(), QStringLiteral("fim")});
        // Each line ends in CR LF, the last and the empty one included. Ç and Ã each become a
        // single cp1252 byte.
        QCOMPARE(unidade->bytesDe(QStringLiteral("Inicio.dad")), QByteArray("ESCOLA A\xC7\xC3O\r\n\r\nfim\r\n"));
        texto::gravarLinhas(QStringLiteral("C:\\INICIO.DAD"), {QStringLiteral("outra")});
        // Writing again through an upper-case name replaces the whole file instead of appending to
        // it.
        QCOMPARE(unidade->bytesDe(QStringLiteral("Inicio.dad")), QByteArray("outra\r\n"));
    }

    void lerLinhas_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("linhas");
        QTest::newRow("CR LF") << QByteArray("a\r\n\xE9\r\n") << QStringList{"a", QString::fromUtf16(u"é")};
        // A lone LF also ends a line, and the last line need not end at all.
        QTest::newRow("LF sozinho") << QByteArray("a\nb") << QStringList{"a", "b"};
        QTest::newRow("linha vazia no meio") << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
        // A final line ending adds no empty line after it, so a single CR LF is one empty line.
        QTest::newRow("só o fim de linha") << QByteArray("\r\n") << QStringList{""};
        QTest::newRow("vazio") << QByteArray() << QStringList{};
    }
    void lerLinhas() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, linhas);
        unidade->gravarBytes(QStringLiteral("t.txt"), bytes);
        QCOMPARE(texto::lerLinhas(QStringLiteral("C:\\T.TXT")), linhas);
        // lerPrimeiraLinha gives the first line, or an empty string when the file has none.
        QCOMPARE(texto::lerPrimeiraLinha(QStringLiteral("C:\\t.txt")), linhas.value(0));
    }

    void lerFaltante() {
        // A missing file and a missing folder on the way to it must raise different error numbers.
        for (const auto& [caminho, numero] : {std::pair{QStringLiteral("C:\\nada.txt"), erros::ArquivoNaoEncontrado},
                                             std::pair{QStringLiteral("C:\\nada\\x.txt"), erros::CaminhoNaoEncontrado}}) {
            try {
                texto::lerLinhas(caminho);
                QFAIL(qPrintable(caminho));
            } catch (const Erro& e) {
                QCOMPARE(e.numero(), numero);
            }
        }
    }

    void acrescentarLinhaCriaEAcrescenta() {
        texto::acrescentarLinha(QStringLiteral("C:\\erros.txt"), QStringLiteral("inicio em 11/12/2024 19:15:02"));
        texto::acrescentarLinha(QStringLiteral("c:\\ERROS.TXT"), QString::fromUtf16(u"53 - Arquivo não encontrado"));
        // The first call creates the file and the second appends through a different-case name.
        // Both lines are stored with CR LF and in cp1252.
        QCOMPARE(unidade->bytesDe(QStringLiteral("erros.txt")),
                 QByteArray("inicio em 11/12/2024 19:15:02\r\n53 - Arquivo n\xE3o encontrado\r\n"));
    }
};

QTEST_GUILESS_MAIN(TesteTexto)
#include "tst_texto.moc"
