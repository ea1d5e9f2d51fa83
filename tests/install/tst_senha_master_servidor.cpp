/*
 * Tests instalacao::definirSenhaMaster, which replaces the master password in the school's SM
 * file, both called directly and through the installation tool run as a child process. Each case
 * checks the outcome by testing the new and old passwords against the stored file, using the code
 * key read from or created in the operations database. The command-line case needs PAINEL_INSTALAR
 * to name the tool and first runs a demo installation into a temporary folder that stands as drive
 * C.
 */
#include "access/chave_codigos.h"
#include "access/senha_master.h"
#include "escola_teste.h"
#include "install/senha_master_servidor.h"
#include "platform/caminhos.h"
#include "tabela_acesso.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace painel;
using instalacao::SenhaMasterDefinida;

// Lets the data table and QFETCH carry the outcome enum.
Q_DECLARE_METATYPE(painel::instalacao::SenhaMasterDefinida)

namespace {

bool confere(BancoDados& operacoes, const QString& sm, const QString& senha) {
    const ChaveCodigos chave = ChaveCodigos::lerOuCriar(operacoes);
    return senha_master::confere(sm, senha, &chave);
}

}  // namespace

class TesteSenhaMasterServidor : public QObject {
    Q_OBJECT

private slots:
    void definir_data() {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QStringList>("confirmacao");  // empty: typed once
        QTest::addColumn<SenhaMasterDefinida>("resultado");
        QTest::newRow("igual") << "nova" << QStringList{"nova"} << SenhaMasterDefinida::Gravada;
        // The confirmation matches once the blanks around it are trimmed; an empty one counts as a
        // mismatch, and blanks alone as the password give Vazia.
        QTest::newRow("brancos em volta") << "nova" << QStringList{" nova "} << SenhaMasterDefinida::Gravada;
        QTest::newRow("uma linha só") << "nova" << QStringList() << SenhaMasterDefinida::Gravada;
        QTest::newRow("diferente") << "nova" << QStringList{"nvoa"} << SenhaMasterDefinida::NaoConferem;
        QTest::newRow("confirmação vazia") << "nova" << QStringList{""} << SenhaMasterDefinida::NaoConferem;
        QTest::newRow("brancos") << "   " << QStringList{"   "} << SenhaMasterDefinida::Vazia;
        QTest::newRow("nada numa linha só") << "" << QStringList() << SenhaMasterDefinida::Vazia;
    }
    // Replaces the current password without asking for it; anything but a confirmed, non-blank
    // password leaves the current one.
    void definir() {
        QFETCH(QString, senha);
        QFETCH(QStringList, confirmacao);
        QFETCH(SenhaMasterDefinida, resultado);
        teste::EscolaTeste escola(teste::tabelaAcesso());
        const QString sm = escola.estado.caminhoSenhaMaster();
        senha_master::gravar(sm, QStringLiteral("antiga"), ChaveCodigos::lerOuCriar(escola.banco()));

        const std::optional<QString> segunda = confirmacao.isEmpty() ? std::nullopt : std::optional(confirmacao[0]);
        QCOMPARE(instalacao::definirSenhaMaster(escola.estado, senha, segunda), resultado);
        const bool gravada = resultado == SenhaMasterDefinida::Gravada;
        // Exactly one of the two passwords must match afterwards: the new one on Gravada, the old
        // one on any other outcome.
        QCOMPARE(confere(escola.banco(), sm, QStringLiteral("nova")), gravada);
        QCOMPARE(confere(escola.banco(), sm, QStringLiteral("antiga")), !gravada);
    }

    // The tool on a demo installation, the password on a line of standard input (no terminal):
    // stored where the program looks for it; an empty input stores nothing and fails.
    void linhaDeComando() {
        const QString ferramenta = qEnvironmentVariable("PAINEL_INSTALAR");
        QVERIFY2(!ferramenta.isEmpty(), "PAINEL_INSTALAR names the installation tool");
        QTemporaryDir c;
        QVERIFY(c.isValid());
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("ELOVIA_UNIDADES"), QStringLiteral("C=") + c.path());
        ambiente.insert(QStringLiteral("PAINEL_ARGON2_RAPIDO"), QStringLiteral("1"));
        // Writes the whole input and closes the child's standard input so it sees the end of
        // input, waits up to 60 seconds and returns the exit code.
        const auto rodar = [&](const QStringList& argumentos, const QByteArray& entrada) {
            QProcess processo;
            processo.setProcessEnvironment(ambiente);
            processo.start(ferramenta, argumentos);
            processo.write(entrada);
            processo.closeWriteChannel();
            processo.waitForFinished(60000);
            return processo.exitCode();
        };
        QCOMPARE(rodar({QStringLiteral("--demo"), c.path()}, {}), 0);

        // The test process maps drive C to the same folder, so the Windows-style paths below
        // resolve inside it.
        caminhos::definirUnidades(QStringLiteral("C=") + c.path());
        const QString sm = QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\E3BASICO\\SM.DAD");
        QCOMPARE(rodar({QStringLiteral("--senha-master"), c.filePath(QStringLiteral("ELOVIA3"))}, "trocada\n"), 0);
        BancoDados operacoes = BancoDados::abrir(QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\E3BASICO\\MSDOS7.MDB"));
        QVERIFY(confere(operacoes, sm, QStringLiteral("trocada")));
        QVERIFY(!confere(operacoes, sm, QStringLiteral("mestre")));

        // Empty input makes the tool exit with 1 and leaves the password stored by the run above.
        QCOMPARE(rodar({QStringLiteral("--senha-master"), QStringLiteral("C:\\ELOVIA3")}, ""), 1);
        QVERIFY(confere(operacoes, sm, QStringLiteral("trocada")));
    }
};

QTEST_GUILESS_MAIN(TesteSenhaMasterServidor)
#include "tst_senha_master_servidor.moc"
