/*
 * Exercises the arquivos functions, which take drive-letter paths with backslashes, resolve "C:"
 * into a fresh test drive folder ignoring case, and report failures by throwing Erro with a
 * number. init gives each slot a new UnidadeTeste. criar lays out files inside it, and erroDe
 * turns a thrown Erro into its number so each failure can be compared against the erros constants.
 * The checks then read the real files back through the unit's paths.
 */
#include "platform/arquivos.h"
#include "platform/erro.h"
#include "unidade_teste.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>

using namespace painel;

// Replaced in init before every slot, so files never carry over between tests.
class TesteArquivos : public QObject {
    Q_OBJECT

    std::unique_ptr<teste::UnidadeTeste> unidade;

    // Parent folders are made first, since writing bytes alone would fail on a missing folder. The
    // content defaults to "x".
    void criar(const QString& relativo, const QByteArray& conteudo = "x") const {
        QDir().mkpath(QFileInfo(unidade->caminho(relativo)).path());
        unidade->gravarBytes(relativo, conteudo);
    }

    // Returns 0 when nothing is thrown. Only Erro is caught, so any other exception still fails
    // the test.
    static int erroDe(const std::function<void()>& operacao) {
        try {
            operacao();
        } catch (const Erro& e) {
            return e.numero();
        }
        return 0;
    }

private slots:
    void init() {
        unidade = std::make_unique<teste::UnidadeTeste>();
        QVERIFY(unidade->valida());
    }

    void existencia() {
        criar(QStringLiteral("ELOVIA/Erros.txt"));
        // The lookup ignores case: "ERROS.TXT" finds "Erros.txt", while "Q:" is not a known drive.
        QVERIFY(arquivos::existe(QStringLiteral("c:\\elovia\\ERROS.TXT")));
        QVERIFY(arquivos::existe(QStringLiteral("C:\\ELOVIA")));
        QVERIFY(arquivos::existePasta(QStringLiteral("C:\\elovia")));
        QVERIFY(!arquivos::existePasta(QStringLiteral("C:\\ELOVIA\\erros.txt")));
        QVERIFY(!arquivos::existe(QStringLiteral("C:\\ELOVIA\\outro.txt")));
        QVERIFY(!arquivos::existe(QStringLiteral("Q:\\ELOVIA")));
    }

    void criarPasta() {
        arquivos::criarPasta(QStringLiteral("C:\\ELOVIA"));
        QVERIFY(QFileInfo(unidade->caminho(QStringLiteral("ELOVIA"))).isDir());
        // Creating a folder that exists, even under other case, is an access error. A missing
        // parent or unknown drive gives CaminhoNaoEncontrado.
        QCOMPARE(erroDe([] { arquivos::criarPasta(QStringLiteral("C:\\elovia")); }), erros::ErroAcessoCaminho);
        QCOMPARE(erroDe([] { arquivos::criarPasta(QStringLiteral("C:\\A\\B")); }), erros::CaminhoNaoEncontrado);
        QCOMPARE(erroDe([] { arquivos::criarPasta(QStringLiteral("Q:\\ELOVIA")); }), erros::CaminhoNaoEncontrado);
    }

    void copiarSobrescreve() {
        // The longer old content shows the copy replaces the whole file rather than overwriting
        // its start.
        criar(QStringLiteral("a.txt"), "novo");
        criar(QStringLiteral("dest/B.TXT"), "velho e mais comprido");
        QFile::setPermissions(unidade->caminho(QStringLiteral("a.txt")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        arquivos::copiar(QStringLiteral("C:\\A.TXT"), QStringLiteral("C:\\DEST\\b.txt"));
        QCOMPARE(unidade->bytesDe(QStringLiteral("dest/B.TXT")), QByteArray("novo"));
        // The copy keeps the source's executable bit and the existing "B.TXT" name, with no second
        // "b.txt" beside it.
        QVERIFY(QFileInfo(unidade->caminho(QStringLiteral("dest/B.TXT"))).isExecutable());
        QCOMPARE(QDir(unidade->caminho(QStringLiteral("dest"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("B.TXT")});
    }

    void copiarErros() {
        criar(QStringLiteral("a.txt"));
        QDir().mkpath(unidade->caminho(QStringLiteral("pasta")));
        // A missing source and a folder as source both give ArquivoNaoEncontrado.
        QCOMPARE(erroDe([] { arquivos::copiar(QStringLiteral("C:\\nada.txt"), QStringLiteral("C:\\b.txt")); }),
                 erros::ArquivoNaoEncontrado);
        QCOMPARE(erroDe([] { arquivos::copiar(QStringLiteral("C:\\pasta"), QStringLiteral("C:\\b.txt")); }),
                 erros::ArquivoNaoEncontrado);
        QCOMPARE(erroDe([] { arquivos::copiar(QStringLiteral("C:\\a.txt"), QStringLiteral("C:\\nao\\b.txt")); }),
                 erros::CaminhoNaoEncontrado);
        // A destination that names a folder is an access error, not a missing file.
        QCOMPARE(erroDe([] { arquivos::copiar(QStringLiteral("C:\\a.txt"), QStringLiteral("C:\\PASTA")); }),
                 erros::ErroAcessoCaminho);
    }

    void renomear() {
        criar(QStringLiteral("velho.txt"), "1");
        criar(QStringLiteral("ocupado.txt"), "2");
        arquivos::renomear(QStringLiteral("C:\\VELHO.TXT"), QStringLiteral("C:\\Novo.txt"));
        QCOMPARE(unidade->bytesDe(QStringLiteral("Novo.txt")), QByteArray("1"));
        QVERIFY(!QFile::exists(unidade->caminho(QStringLiteral("velho.txt"))));
        // Renaming onto an existing name fails and leaves that file's bytes untouched. The old
        // name, already gone, gives ArquivoNaoEncontrado.
        QCOMPARE(erroDe([] { arquivos::renomear(QStringLiteral("C:\\novo.txt"), QStringLiteral("C:\\OCUPADO.TXT")); }),
                 erros::ArquivoJaExiste);
        QCOMPARE(unidade->bytesDe(QStringLiteral("ocupado.txt")), QByteArray("2"));
        QCOMPARE(erroDe([] { arquivos::renomear(QStringLiteral("C:\\velho.txt"), QStringLiteral("C:\\x.txt")); }),
                 erros::ArquivoNaoEncontrado);
    }

    void excluirUmArquivo() {
        criar(QStringLiteral("ELOVIA/Erros.txt"));
        arquivos::excluir(QStringLiteral("C:\\elovia\\erros.TXT"));
        QVERIFY(!QFile::exists(unidade->caminho(QStringLiteral("ELOVIA/Erros.txt"))));
        QCOMPARE(erroDe([] { arquivos::excluir(QStringLiteral("C:\\ELOVIA\\erros.txt")); }),
                 erros::ArquivoNaoEncontrado);
        // excluir deletes files only: a folder counts as not found and stays.
        QCOMPARE(erroDe([] { arquivos::excluir(QStringLiteral("C:\\ELOVIA")); }), erros::ArquivoNaoEncontrado);
        QVERIFY(QFileInfo(unidade->caminho(QStringLiteral("ELOVIA"))).isDir());
    }

    // Read-only files stay, whoever runs the program (the tests run as root, whom permissions
    // do not stop); the others of a pattern still go.
    void somenteLeituraNaoSaiDoLugar() {
        for (const char* nome : {"ELOVIA3/FIXO.LOG", "ELOVIA3/solto.log"})
            criar(QString::fromLatin1(nome));
        const QString fixo = unidade->caminho(QStringLiteral("ELOVIA3/FIXO.LOG"));
        QFile::setPermissions(fixo, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        QCOMPARE(erroDe([] { arquivos::excluir(QStringLiteral("C:\\ELOVIA3\\FIXO.LOG")); }), erros::ErroAcessoCaminho);
        // The pattern delete reports the read-only file's access error but still removes the other
        // match.
        QCOMPARE(erroDe([] { arquivos::excluirPadrao(QStringLiteral("C:\\ELOVIA3\\*.LOG")); }), erros::ErroAcessoCaminho);
        QVERIFY(QFile::exists(fixo));
        QVERIFY(!QFile::exists(unidade->caminho(QStringLiteral("ELOVIA3/solto.log"))));
    }

    void excluirPadraoSoArquivosQueCombinam() {
        for (const char* nome : {"ELOVIA3/A.LOG", "ELOVIA3/b.log", "ELOVIA3/c.cop", "ELOVIA3/log", "ELOVIA3/x.log.bak"})
            criar(QString::fromLatin1(nome));
        QDir().mkpath(unidade->caminho(QStringLiteral("ELOVIA3/pasta.log")));
        // "*.LOG" matches A.LOG and b.log in any case. It does not match "log", "x.log.bak" or the
        // folder "pasta.log".
        arquivos::excluirPadrao(QStringLiteral("C:\\elovia3\\*.LOG"));
        QCOMPARE(QDir(unidade->caminho(QStringLiteral("ELOVIA3")))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{QStringLiteral("c.cop"), QStringLiteral("log"), QStringLiteral("pasta.log"),
                              QStringLiteral("x.log.bak")}));
        // A pattern with no matches left is ArquivoNaoEncontrado; a missing folder is
        // CaminhoNaoEncontrado.
        QCOMPARE(erroDe([] { arquivos::excluirPadrao(QStringLiteral("C:\\ELOVIA3\\*.LOG")); }),
                 erros::ArquivoNaoEncontrado);
        QCOMPARE(erroDe([] { arquivos::excluirPadrao(QStringLiteral("C:\\NADA\\*.LOG")); }),
                 erros::CaminhoNaoEncontrado);
    }

    void listarPadroes_data() {
        QTest::addColumn<QString>("padrao");
        QTest::addColumn<QStringList>("nomes");
        // The expected lists are in case-insensitive name order, hold only files, and omit "sub".
        // "?" stands for exactly one character, and brackets match only themselves.
        QTest::newRow("tudo, com e sem extensão")
            << "C:\\P\\*.*" << QStringList{"a.txt", "AB.TXT", "b.dad", "LEIAME"};
        QTest::newRow("interrogação é um caractere") << "C:\\P\\?.TXT" << QStringList{"a.txt"};
        QTest::newRow("sem curinga") << "C:\\p\\leiame" << QStringList{"LEIAME"};
        QTest::newRow("colchete é literal") << "C:\\P\\[a]*" << QStringList{};
    }
    void listarPadroes() {
        QFETCH(QString, padrao);
        QFETCH(QStringList, nomes);
        for (const char* nome : {"P/a.txt", "P/AB.TXT", "P/b.dad", "P/LEIAME", "P/sub/z.txt"})
            criar(QString::fromLatin1(nome));
        QCOMPARE(arquivos::listar(padrao), nomes);
    }
};

// No widgets are used, so the GUI-less main suffices.
QTEST_GUILESS_MAIN(TesteArquivos)
#include "tst_arquivos.moc"
