#include "platform/erro.h"
#include "platform/ini.h"
#include "startup/instalacao.h"
#include "updates/assinatura.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace painel;

class TstAssinatura : public QObject {
    Q_OBJECT

    static bool confere(const assinatura::ParDeChaves& par, const QString& nome, QByteArray bytes, const QByteArray& sig) {
        QBuffer conteudo(&bytes);
        conteudo.open(QIODevice::ReadOnly);
        return assinatura::confere(par.publica, nome, conteudo, sig);
    }
    static QByteArray assinar(const assinatura::ParDeChaves& par, const QString& nome, QByteArray bytes) {
        QBuffer conteudo(&bytes);
        conteudo.open(QIODevice::ReadOnly);
        return assinatura::assinar(par.secreta, nome, conteudo);
    }

private slots:
    // The name is part of what is signed, in small letters; a NUL between name and bytes keeps
    // "ab" + "c" from passing for "a" + "bc".
    void assinaturaLigaNomeEBytes() {
        const auto par = assinatura::novoPar();
        const QByteArray sig = assinar(par, "Prog.EXE", "bytes");
        QCOMPARE(sig.size(), assinatura::TamanhoAssinatura);
        QVERIFY(confere(par, "prog.exe", "bytes", sig));
        QVERIFY(confere(par, "PROG.EXE", "bytes", sig));
        QVERIFY(!confere(par, "prog.ex", "ebytes", sig));
        QVERIFY(!confere(par, "outro.exe", "bytes", sig));
        QVERIFY(!confere(par, "prog.exe", "bytez", sig));
        QVERIFY(!confere(assinatura::novoPar(), "prog.exe", "bytes", sig));
        QVERIFY(!confere(par, "prog.exe", "bytes", sig.left(63)));
    }

    void chaveEmTexto_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valida");
        QTest::newRow("a de um par") << assinatura::paraTexto(assinatura::novoPar().publica) << true;
        QTest::newRow("vazia") << "" << false;
        QTest::newRow("curta") << QString::fromLatin1(QByteArray(31, 'x').toBase64()) << false;
        QTest::newRow("longa") << QString::fromLatin1(QByteArray(33, 'x').toBase64()) << false;
        QTest::newRow("não é base64") << QString(44, u'*') << false;
    }
    void chaveEmTexto() {
        QFETCH(QString, texto);
        QFETCH(bool, valida);
        QCOMPARE(assinatura::deTexto(texto, assinatura::TamanhoChavePublica).has_value(), valida);
    }

    // The key and the size limit go through PAINEL.INI ('+', '/' and '=' of the text form
    // included); a limit that is no whole number above 0 keeps its default and is reported.
    void configuracaoEmPainelIni() {
        QTemporaryDir pasta;
        const QString ini = pasta.filePath("PAINEL.INI");
        DadosInstalacao dados;
        dados.chavePublica = "ab+/cd==";
        dados.limiteDownloadMB = 20;
        dados.gravar(ini);
        const DadosInstalacao lidos = DadosInstalacao::ler(ini);
        QCOMPARE(lidos.chavePublica, "ab+/cd==");
        QCOMPARE(lidos.limiteDownloadMB, 20);
        QCOMPARE(DadosInstalacao().chavePublica, "");
        QCOMPARE(DadosInstalacao().limiteDownloadMB, 512);

        for (const char* errado : {"0", "-5", "abc", "1.5"}) {
            QVERIFY(GravarIni("DOWNLOAD", "LimiteMB", errado, ini));
            const DadosInstalacao d = DadosInstalacao::ler(ini);
            QCOMPARE(d.limiteDownloadMB, 512);
            QCOMPARE(d.avisos.size(), 1);
            QVERIFY(d.avisos.front().contains("LimiteMB"));
        }
    }

    void arquivoDeChaveSecreta() {
        QTemporaryDir pasta;
        const QString caminho = pasta.filePath("chave.secreta");
        const auto par = assinatura::novoPar();
        assinatura::gravarChaveSecreta(caminho, par.secreta);
        const QFile::Permissions outros = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::WriteOther | QFile::ExeOther;
        QVERIFY(QFile::permissions(caminho).testFlag(QFile::ReadOwner));
        QVERIFY(!(QFile::permissions(caminho) & outros));
        QCOMPARE(assinatura::lerChaveSecreta(caminho), par.secreta);

        QFile outro(pasta.filePath("publica"));
        QVERIFY(outro.open(QIODevice::WriteOnly));
        outro.write(assinatura::paraTexto(par.publica).toLatin1());
        outro.close();
        QVERIFY_THROWS_EXCEPTION(Erro, assinatura::lerChaveSecreta(outro.fileName()));
        QVERIFY_THROWS_EXCEPTION(Erro, assinatura::lerChaveSecreta(pasta.filePath("nada")));
    }
};

QTEST_GUILESS_MAIN(TstAssinatura)
#include "tst_assinatura.moc"
