#include "platform/texto.h"
#include "startup/registro_escola.h"

#include <QtTest>

using namespace painel;

namespace {

bool voltaComoEra(const QString& texto) { return decodificarEmpresa(codificarEmpresa(texto)) == texto; }

}  // namespace

class TstRegistroEscola : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void idaEVolta() {
        const QString texto = QStringLiteral("Escola Ação & Cia. 1º");
        const QString guardado = codificarEmpresa(texto);
        QVERIFY(guardado != texto);
        QCOMPARE(guardado.size(), texto.size());
        QCOMPARE(guardado.at(0).unicode(), ushort('E' + DeslocamentoEmpresa));
        QCOMPARE(decodificarEmpresa(guardado), texto);
        QCOMPARE(codificarEmpresa(QStringLiteral("   ")), QString());
        QCOMPARE(decodificarEmpresa(QString()), QString());
    }

    void codigoForaDaFaixaFicaComoEsta() {
        // ÿ is code 255: raising it would leave the code page, so it is kept.
        const QString texto = QStringLiteral("aÿ");
        const QString guardado = codificarEmpresa(texto);
        QCOMPARE(guardado.at(1), QChar(0x00FF));
        // Lowering a code below 0 keeps it too.
        QCOMPARE(decodificarEmpresa(QString(QChar(0))), QString(QChar(0)));
    }

    // Every letter, digit and sign a Portuguese text can hold comes back as typed, wherever it
    // stands in the text, and after being saved again.
    void textoPortuguesVoltaComoDigitado() {
        QString caracteres = QStringLiteral("ÁÀÂÃÄÉÈÊËÍÌÎÏÓÒÔÕÖÚÙÛÜÇÑáàâãäéèêëíìîïóòôõöúùûüçñýÝ"
                                            "ªº°§¹²³€£¢¥µ¶·«»¿¡–—“”‘’‚„…•†‡‰™©®±×÷¼½¾¬¦¯´¨¸");
        caracteres += QChar(0x00A0);  // the non-breaking space is a character of the text
        for (char16_t c = 32; c < 127; ++c)
            caracteres += QChar(c);
        for (const QChar c : caracteres) {
            for (const QString& texto : {QString(c) + u'x', u'x' + QString(c), QStringLiteral("Escola %1 Pública").arg(c)}) {
                QVERIFY2(voltaComoEra(texto), qPrintable(texto));
                QVERIFY2(!caractereSemVolta(texto), qPrintable(texto));
                QCOMPARE(decodificarEmpresa(codificarEmpresa(decodificarEmpresa(codificarEmpresa(texto)))), texto);
            }
        }
    }

    void caractereSemVoltaNomeiaOPrimeiro_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("caractere");  // empty: the text comes back
        QTest::newRow("comum") << "Escola Pública" << "";
        QTest::newRow("vazio") << "" << "";
        QTest::newRow("ÿ") << "Cidade ÿ" << "ÿ";
        QTest::newRow("o primeiro que não volta") << QString::fromUtf16(u"a\u001Fbÿ\u001F") << "ÿ";
        // Code 31 is stored as a blank, and the read trims blanks at the ends only.
        QTest::newRow("vira branco no início") << QString::fromUtf16(u"\u001Fabc") << QString(QChar(0x1F));
        QTest::newRow("vira branco no fim") << QString::fromUtf16(u"abc\u001F") << QString(QChar(0x1F));
        QTest::newRow("vira branco no meio") << QString::fromUtf16(u"a\u001Fc") << "";
    }
    void caractereSemVoltaNomeiaOPrimeiro() {
        QFETCH(QString, texto);
        QFETCH(QString, caractere);
        const std::optional<QChar> achado = caractereSemVolta(texto);
        QCOMPARE(achado ? QString(*achado) : QString(), caractere);
    }

    // The answer agrees with a real save and read for every code of the page, in every place.
    void caractereSemVoltaConcordaComAGravacao() {
        for (int codigo = 0; codigo < 256; ++codigo) {
            const QChar c = texto::caractereCp1252(codigo);
            for (const QString& texto : {QString(c), QString(c) + u'a', u'a' + QString(c), u'a' + QString(c) + u'a'}) {
                if (texto::aparar(texto) != texto)
                    continue;  // the configuration trims what is typed before it saves
                QVERIFY2(caractereSemVolta(texto).has_value() != voltaComoEra(texto),
                         qPrintable(QStringLiteral("código %1 em \"%2\"").arg(codigo).arg(texto)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TstRegistroEscola)
#include "tst_registro_escola.moc"
