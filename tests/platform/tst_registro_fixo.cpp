/*
 * Checks fixed-width records on the test drive. registro_fixo::gravar stores text at the start of
 * a file as exactly `largura` cp1252 bytes: shorter text is padded with blanks, longer text is
 * cut, and any later bytes stay as they were. registro_fixo::ler returns the first `largura`
 * bytes, decoded and not trimmed. Paths are given in mixed case and resolve to files of the
 * UnidadeTeste created before each test. A missing file reads as empty and is created, while a
 * missing folder raises CaminhoNaoEncontrado.
 */
#include "platform/erro.h"
#include "platform/registro_fixo.h"
#include "platform/texto.h"
#include "unidade_teste.h"

#include <QFile>
#include <QTest>

using namespace painel;

class TesteRegistroFixo : public QObject {
    Q_OBJECT

    std::unique_ptr<teste::UnidadeTeste> unidade;

private slots:
    void init() {
        unidade = std::make_unique<teste::UnidadeTeste>();
        QVERIFY(unidade->valida());
    }

    void gravar_data() {
        QTest::addColumn<int>("largura");
        QTest::addColumn<QString>("conteudo");
        QTest::addColumn<QByteArray>("bytes");
        // Padding: "1" in width 5 becomes the byte '1' followed by four blanks.
        QTest::newRow("VIDEOP 1") << 5 << "1" << QByteArray("1    ");
        QTest::newRow("senha de 25 vira 20") << 20 << "ABCDEFGHIJKLMNOPQRSTUVWXY" << QByteArray("ABCDEFGHIJKLMNOPQRST");
        QTest::newRow("SERVICO cortado a 3") << 3 << "9999" << QByteArray("999");
        // The three characters become three cp1252 bytes, and one blank fills width 4.
        QTest::newRow("cp1252") << 4 << QString::fromUtf16(u"ção") << QByteArray("\xE7\xE3o ");
        QTest::newRow("vazio") << 3 << "" << QByteArray("   ");
    }
    void gravar() {
        QFETCH(int, largura);
        QFETCH(QString, conteudo);
        QFETCH(QByteArray, bytes);
        // The file is written through an upper-case path and read through a lower-case one, so
        // names match whatever their case.
        registro_fixo::gravar(QStringLiteral("C:\\VIDEOP.DAD"), largura, conteudo);
        QCOMPARE(unidade->bytesDe(QStringLiteral("VIDEOP.DAD")), bytes);
        // The expected value is the padded bytes decoded, because ler keeps the blanks.
        QCOMPARE(registro_fixo::ler(QStringLiteral("c:\\videop.dad"), largura), texto::deCp1252(bytes));
    }

    void lerRegistroGuardado_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("lido");
        QTest::newRow("2 e brancos") << QByteArray("2    ") << "2    ";
        // A file shorter than the width gives only what it holds, with no padding added.
        QTest::newRow("registro curto") << QByteArray("2 ") << "2 ";
        // The ten bytes hold two records of width 5, and only the first is read.
        QTest::newRow("só o registro 1") << QByteArray("1    2    ") << "1    ";
        QTest::newRow("vazio") << QByteArray() << "";
    }
    void lerRegistroGuardado() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, lido);
        unidade->gravarBytes(QStringLiteral("VIDEOP.DAD"), bytes);
        QCOMPARE(registro_fixo::ler(QStringLiteral("C:\\VIDEOP.DAD"), 5), lido);
    }

    void faltanteCriadoVazio() {
        // The empty result must leave an empty SM.DAD behind, as the next line checks.
        QCOMPARE(registro_fixo::ler(QStringLiteral("C:\\SM.DAD"), 20), QString());
        QCOMPARE(unidade->bytesDe(QStringLiteral("SM.DAD")), QByteArray());
    }

    void pastaFaltanteEhCaminhoNaoEncontrado() {
        try {
            registro_fixo::ler(QStringLiteral("C:\\ELOVIA\\SERVICO.DAD"), 3);
            QFAIL("não lançou");
        } catch (const Erro& e) {
            QCOMPARE(e.numero(), erros::CaminhoNaoEncontrado);
        }
        // The failed read must not create the missing folder.
        QVERIFY(!QFile::exists(unidade->caminho(QStringLiteral("ELOVIA"))));
    }

    void gravarMantemOsRegistrosSeguintes() {
        unidade->gravarBytes(QStringLiteral("SERVICO.DAD"), "0  ABC");
        // Width 3 over "0  ABC": "12" plus one blank replaces the first three bytes, and "ABC"
        // stays.
        registro_fixo::gravar(QStringLiteral("C:\\SERVICO.DAD"), 3, QStringLiteral("12"));
        QCOMPARE(unidade->bytesDe(QStringLiteral("SERVICO.DAD")), QByteArray("12 ABC"));
    }
};

QTEST_GUILESS_MAIN(TesteRegistroFixo)
#include "tst_registro_fixo.moc"
