// Real faults while whole files are put in place: a backup archive, a program file installed
// from a download, files restored from an archive. painel-copiador-falhas runs one of them and is
// killed with SIGKILL at random moments or right before each rename, link and unlink it makes, or
// runs it with the disk full (a file-size limit). Whatever happens, every file holds its old content or its new one, never a
// cut one and never nothing, every database passes SQLite's integrity check, and no temporary
// file is left, in the folders written or in the temporary folder. PAINEL_FALHAS_REPETICOES sets
// the number of kills of each operation (20 by default).
#include "copiador_comum.h"
#include "falhas_teste.h"

#include "archive/conferencia_zip.h"
#include "platform/erro.h"
#include "platform/ini.h"

#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>
#include <zip.h>

#include <csignal>
#include <functional>
#include <map>
#include <sys/resource.h>
#include <unistd.h>

using namespace painel;
using namespace painel::copias;
using namespace painel::falhas;

namespace {

// 'A' or 'B' when the file holds that version whole, 0 otherwise.
char versaoDe(const QByteArray& bytes, int tamanho) {
    for (const char versao : {'A', 'B'})
        if (bytes == conteudo(versao, tamanho))
            return versao;
    return 0;
}

QStringList entradas(const QString& pasta) {
    return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A save may be killed between linking its finished content under "<name>" plus a random suffix
// and renaming it over the target: that link must hold a whole version. It is removed once
// checked, since the folder takes the next kill; at most one is left per kill.
void aceitarLigacaoInterrompida(const QString& pasta, const QString& alvo, const std::function<bool(const QString&)>& inteira,
                                int& ligacoes) {
    static const QRegularExpression sufixo(QStringLiteral("^(\\.~[0-9a-f]{8}\\.tmp|\\.[A-Za-z0-9]{6})$"));
    for (const QString& nome : entradas(pasta)) {
        if (nome == alvo || !nome.startsWith(alvo) || !sufixo.match(nome.mid(alvo.size())).hasMatch())
            continue;
        QVERIFY2(inteira(pasta + u'/' + nome), qPrintable(nome + QStringLiteral(" holds a cut version")));
        QVERIFY(QFile::remove(pasta + u'/' + nome));
        ++ligacoes;
    }
}

// Opens the database for writing (which rolls back a journal a killed writer left) and checks it.
QString integridade(const QString& arquivo) {
    sqlite3* banco = nullptr;
    QString resultado = QStringLiteral("não abre");
    if (sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &banco, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* comando = nullptr;
        if (sqlite3_prepare_v2(banco, "PRAGMA integrity_check", -1, &comando, nullptr) == SQLITE_OK &&
            sqlite3_step(comando) == SQLITE_ROW)
            resultado = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(comando, 0)));
        sqlite3_finalize(comando);
    }
    sqlite3_close(banco);
    return resultado;
}

// The version every row of the school's database holds; 0 when they differ or rows are missing.
char versaoDoBanco(const QString& arquivo) {
    sqlite3* banco = nullptr;
    char versao = 0;
    sqlite3_stmt* comando = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &banco, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(banco, "SELECT count(*), count(DISTINCT versao), min(versao) FROM dados", -1, &comando,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(comando) == SQLITE_ROW && sqlite3_column_int(comando, 0) == LinhasBanco &&
        sqlite3_column_int(comando, 1) == 1)
        versao = reinterpret_cast<const char*>(sqlite3_column_text(comando, 2))[0];
    sqlite3_finalize(comando);
    sqlite3_close(banco);
    return versao;
}

// The names of a whole archive's entries; empty when it is not whole.
QStringList entradasDoArquivo(const QString& arquivo) {
    try {
        backup::conferirArquivoZip(arquivo, [](int) {});
    } catch (const Erro&) {
        return {};
    }
    QStringList nomes;
    int erro = 0;
    zip_t* zip = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &erro);
    for (zip_int64_t i = 0; zip && i < zip_get_num_entries(zip, 0); ++i)
        nomes << QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0));
    zip_discard(zip);
    nomes.sort();
    return nomes;
}

QStringList entradasDaVersao(char versao) {
    QStringList nomes{PastaEscola + u'/' + NomeBanco, PastaEscola + u'/' + nomeVersao(versao)};
    nomes.sort();
    return nomes;
}

bool arquivoDeVersao(const QString& arquivo) {
    const QStringList nomes = entradasDoArquivo(arquivo);
    return nomes == entradasDaVersao('A') || nomes == entradasDaVersao('B');
}

// The backup archive is absent (no run finished yet) or one run's whole archive.
void verificarBackup(const QString& pasta) {
    const QString backup = QFileInfo(pasta + u'/' + ArquivoBackup).absolutePath();
    const QString nome = QFileInfo(ArquivoBackup).fileName();
    int ligacoes = 0;
    aceitarLigacaoInterrompida(backup, nome, arquivoDeVersao, ligacoes);
    QVERIFY(ligacoes <= 1);
    const QStringList restantes = entradas(backup);
    QVERIFY2(restantes.isEmpty() || restantes == QStringList{nome}, qPrintable(restantes.join(u' ')));
    if (!restantes.isEmpty())
        QVERIFY2(arquivoDeVersao(backup + u'/' + nome), "backup archive cut");
}

const QString TravaTarefas = QStringLiteral(".painel-tarefas.lock");

QStringList downloadsInterrompidos(const QString& pasta) {
    return entradas(pasta + QStringLiteral("/ELOVIA3")).filter(QRegularExpression(QStringLiteral("^\\.painel-baixando-")));
}

// The program file is always there, in one version; its previous version may be missing.
void verificarAtualizacao(const QString& pasta) {
    const QString elovia3 = pasta + QStringLiteral("/ELOVIA3");
    QVERIFY2(versaoDe(bytesDe(elovia3 + u'/' + NomePrograma), TamanhoPrograma) != 0, "program file cut or missing");
    const QByteArray anterior = bytesDe(elovia3 + u'/' + u'X' + NomePrograma);
    QVERIFY2(anterior == "<ausente>" || versaoDe(anterior, TamanhoPrograma) != 0, "previous program file cut");
    QStringList esperadas{QStringLiteral("ESCOLA1"), NomePrograma};
    if (anterior != "<ausente>")
        esperadas << u'X' + NomePrograma;
    esperadas.sort();
    // A run killed while it held the task list's lock leaves the lock's file (or, killed while it
    // took a stale one over, the lock's own removal lock); the next run finds it stale and takes it
    // over (the kills in turn show that it does). One killed in the middle of a
    // download, or between naming the verified download and renaming it over the program file,
    // leaves that download under a provisional name, which the next run removes first (checked
    // after every whole run).
    // The record of installed versions is a settings file like the task file; the installations'
    // log gets whole lines (both tested on their own).
    int ligacoes = 0;
    aceitarLigacaoInterrompida(elovia3, QStringLiteral("VERSOES.INI"), [](const QString&) { return true; }, ligacoes);
    QVERIFY(ligacoes <= 1);
    QStringList encontradas = entradas(elovia3);
    encontradas.removeOne(QStringLiteral("VERSOES.INI"));
    encontradas.removeOne(QStringLiteral("ATUALIZACOES.LOG"));
    encontradas.removeOne(TravaTarefas);
    encontradas.removeOne(TravaTarefas + QStringLiteral(".rmlock"));
    const QStringList baixando = downloadsInterrompidos(pasta);
    QVERIFY2(baixando.size() <= 1, qPrintable(baixando.join(u' ')));
    for (const QString& download : baixando)
        encontradas.removeOne(download);
    QCOMPARE(encontradas, esperadas);
    // The task file is a settings file, saved whole by its own writer (tested on its own).
    aceitarLigacaoInterrompida(pasta + u'/' + PastaEscola, QStringLiteral("TAREFAS.INI"), [](const QString&) { return true; },
                               ligacoes);
    QCOMPARE(entradas(pasta + u'/' + PastaEscola), QStringList{QStringLiteral("TAREFAS.INI")});
}

// Each restored file holds a whole version (not necessarily the same one: a kill stops a restore
// half-way), the database passes the integrity check, and so does every copy kept of it.
void verificarRestauracao(const QString& pasta) {
    const QString escola = pasta + u'/' + PastaEscola;
    const QString banco = escola + u'/' + NomeBanco;
    QCOMPARE(integridade(banco), QStringLiteral("ok"));
    QVERIFY2(versaoDoBanco(banco) != 0, "database holds no whole version");
    QVERIFY2(versaoDe(bytesDe(escola + u'/' + NomeDados), TamanhoDados) != 0, "restored file cut or missing");
    int ligacoes = 0;
    aceitarLigacaoInterrompida(escola, NomeDados, [](const QString& a) { return versaoDe(bytesDe(a), TamanhoDados) != 0; },
                               ligacoes);
    QVERIFY(ligacoes <= 1);
    // A journal SQLite no longer needs may stay beside the database after a kill; it is ignored.
    QStringList restantes = entradas(escola);
    restantes.removeOne(NomeBanco + QStringLiteral("-journal"));
    QCOMPARE(restantes, (QStringList{NomeBanco, NomeDados}));
    const QString emergencia = pasta + u'/' + PastaEmergencia;
    QDirIterator copias(emergencia, {QStringLiteral("*.MDB")}, QDir::Files, QDirIterator::Subdirectories);
    while (copias.hasNext()) {
        const QString copia = copias.next();
        QVERIFY2(integridade(copia) == QLatin1String("ok"), qPrintable(copia));
    }
    QVERIFY(QDir(emergencia).removeRecursively());
}

const std::map<QString, std::function<void(const QString&)>>& verificacoes() {
    static const std::map<QString, std::function<void(const QString&)>> todas{
        {QStringLiteral("backup"), verificarBackup},
        {QStringLiteral("atualizacao"), verificarAtualizacao},
        {QStringLiteral("restauracao"), verificarRestauracao}};
    return todas;
}

// The checked files of an operation's folder, byte for byte (emergency copies and log aside).
QMap<QString, QByteArray> retrato(const QString& pasta) {
    QMap<QString, QByteArray> r;
    for (const QString& sub : {QStringLiteral("ELOVIA3"), QStringLiteral("BACKUP")}) {
        QDirIterator it(pasta + u'/' + sub, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString arquivo = it.next();
            r[arquivo] = bytesDe(arquivo);
        }
    }
    return r;
}

}  // namespace

class TesteFalhasCopias : public QObject {
    Q_OBJECT

    const QString copiador_ = qEnvironmentVariable("PAINEL_COPIADOR");

    // The operation's folder (drive C:) and, beside it, the temporary folder the writer is given.
    struct Pastas {
        QTemporaryDir raiz;
        QString unidade = raiz.filePath(QStringLiteral("c"));
        QString temporaria = raiz.filePath(QStringLiteral("tmp"));
    };

    void iniciar(QProcess& processo, const Pastas& pastas, const QStringList& argumentos, const QString& programa = {}) {
        QDir().mkpath(pastas.temporaria);
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("TMPDIR"), pastas.temporaria);
        processo.setProcessEnvironment(ambiente);
        processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processo.start(programa.isEmpty() ? copiador_ : programa, argumentos);
    }

    void preparar(const Pastas& pastas, const QString& operacao) {
        QDir().mkpath(pastas.unidade);
        QProcess preparo;
        iniciar(preparo, pastas, {QStringLiteral("preparar"), operacao, pastas.unidade});
        QVERIFY(preparo.waitForFinished(120'000));
        QCOMPARE(preparo.exitCode(), 0);
    }

    // Prepared, and one whole run of `operacao` done, as the next fault finds the installation.
    void prepararComUmaExecucao(const Pastas& pastas, const QString& operacao) {
        preparar(pastas, operacao);
        if (QTest::currentTestFailed())
            return;
        QProcess primeira;
        iniciar(primeira, pastas, {operacao, pastas.unidade, QStringLiteral("1")});
        QVERIFY(primeira.waitForFinished(120'000));
        QCOMPARE(primeira.readAllStandardOutput(), operacao.toUtf8() + " ok\n");
    }

    // `inteira`: the last run was not killed, so that nothing a killed run left may remain.
    void verificarTudo(const Pastas& pastas, const QString& operacao, bool inteira) {
        verificacoes().at(operacao)(pastas.unidade);
        QCOMPARE(entradas(pastas.temporaria), QStringList());
        if (inteira)
            QCOMPARE(downloadsInterrompidos(pastas.unidade), QStringList());
    }

private slots:
    void initTestCase() {
        QVERIFY2(repeticoes() > 0, "PAINEL_FALHAS_REPETICOES must be a positive number");
        QVERIFY2(QFileInfo(copiador_).isExecutable(), "PAINEL_COPIADOR must name the writer program");
    }

    void mortoNoMeio_data() {
        QTest::addColumn<QString>("operacao");
        for (const auto& [operacao, verificar] : verificacoes())
            QTest::newRow(qPrintable(operacao)) << operacao;
    }
    void mortoNoMeio() {
        QFETCH(QString, operacao);
        Pastas pastas;
        preparar(pastas, operacao);
        if (QTest::currentTestFailed())
            return;
        int terminadas = 0;
        for (int vez = 0; vez < repeticoes(); ++vez) {
            QProcess processo;
            iniciar(processo, pastas, {operacao, pastas.unidade});
            QVERIFY(processo.waitForStarted());
            QThread::msleep(QRandomGenerator::global()->bounded(50, 1500));
            ::kill(pid_t(processo.processId()), SIGKILL);
            QVERIFY(processo.waitForFinished());
            QCOMPARE(processo.exitStatus(), QProcess::CrashExit);  // the kill ended it
            const QString saida = QString::fromUtf8(processo.readAllStandardOutput());
            QVERIFY2(!saida.contains(QLatin1String("falhou")), qPrintable(saida));
            terminadas += int(saida.count(QLatin1String(" ok\n")));
            verificarTudo(pastas, operacao, false);
            if (QTest::currentTestFailed())
                return;
        }
        // The kills fell inside runs that were doing something.
        QVERIFY2(terminadas > 0, "no run finished between the kills");
        // A whole run after them clears what they left.
        QProcess inteira;
        iniciar(inteira, pastas, {operacao, pastas.unidade, QStringLiteral("1")});
        QVERIFY(inteira.waitForFinished(120'000));
        QCOMPARE(inteira.readAllStandardOutput(), operacao.toUtf8() + " ok\n");
        verificarTudo(pastas, operacao, true);
    }

    // Killed right before each call that puts a file in place or takes one away (a rename, a link,
    // an unlink): strace delivers SIGKILL as the call is entered, every call in turn, so that the
    // moments between two of them, too short for a random kill, are each tried once.
    void mortoAntesDeCadaTroca_data() { mortoNoMeio_data(); }
    void mortoAntesDeCadaTroca() {
        QFETCH(QString, operacao);
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty())
            QSKIP("needs strace (scripts/install-deps.sh installs it)");
        Pastas pastas;
        preparar(pastas, operacao);
        if (QTest::currentTestFailed())
            return;
        int mortes = 0;
        for (const char* chamada : {"rename", "renameat", "renameat2", "link", "linkat", "unlink", "unlinkat"}) {
            for (int vez = 1;; ++vez) {
                QVERIFY2(vez < 200, chamada);
                QProcess processo;
                const QString injecao = QStringLiteral("inject=%1:signal=KILL:when=%2").arg(QLatin1String(chamada)).arg(vez);
                iniciar(processo, pastas,
                        {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                         QStringLiteral("-e"), QStringLiteral("trace=") + QLatin1String(chamada), QStringLiteral("-e"), injecao,
                         copiador_, operacao, pastas.unidade, QStringLiteral("1")},
                        strace);
                QVERIFY(processo.waitForFinished(120'000));
                const QByteArray saida = processo.readAllStandardOutput();
                verificarTudo(pastas, operacao, saida == operacao.toUtf8() + " ok\n");
                if (QTest::currentTestFailed())
                    return;
                if (saida == operacao.toUtf8() + " ok\n")
                    break;  // no such call was left to kill the run at
                // strace ends itself with the signal that ended the run
                QCOMPARE(processo.exitStatus(), QProcess::CrashExit);
                QCOMPARE(processo.exitCode(), SIGKILL);
                ++mortes;
            }
        }
        QVERIFY(mortes > 0);
    }

    // With the disk full the run reports its failure and nothing it would have replaced changes.
    void discoCheio_data() { mortoNoMeio_data(); }
    void discoCheio() {
        QFETCH(QString, operacao);
        Pastas pastas;
        prepararComUmaExecucao(pastas, operacao);
        if (QTest::currentTestFailed())
            return;
        const auto antes = retrato(pastas.unidade);

        QProcess cheio;
        cheio.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_IGN);
            // Below every file the run writes whole, above the small ones (settings, log).
            rlimit limite{512 * 1024, 512 * 1024};
            setrlimit(RLIMIT_FSIZE, &limite);
        });
        iniciar(cheio, pastas, {operacao, pastas.unidade, QStringLiteral("2")});
        QVERIFY(cheio.waitForFinished(120'000));
        QCOMPARE(cheio.exitCode(), 0);
        const QStringList linhas = QString::fromUtf8(cheio.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(linhas.size(), 2);
        for (const QString& linha : linhas)
            QVERIFY2(linha.startsWith(operacao + QStringLiteral(" falhou: ")), qPrintable(linha));
        verificarTudo(pastas, operacao, true);
        const auto depois = retrato(pastas.unidade);
        for (auto it = antes.begin(); it != antes.end(); ++it)
            if (!it.key().endsWith(QLatin1String("TAREFAS.INI")))  // the task file records the failure
                QVERIFY2(depois.value(it.key()) == it.value(), qPrintable(it.key() + QStringLiteral(" changed")));
    }

    // As an ordinary user on folders of root's (the temporary folder aside, which stays its own),
    // the run reports its failure, no file changes and no temporary is left.
    void somenteLeitura_data() { mortoNoMeio_data(); }
    void somenteLeitura() {
        QFETCH(QString, operacao);
        if (const QString motivo = usuarioComumIndisponivel(copiador_); !motivo.isEmpty())
            QSKIP(qPrintable(motivo));
        Pastas pastas;
        prepararComUmaExecucao(pastas, operacao);
        if (QTest::currentTestFailed())
            return;
        // The update's list waits again, as an administrator would leave it.
        QVERIFY(GravarIni(QStringLiteral("MAXIMO_DE_DOWNLOADS"), QStringLiteral("MAX"), QStringLiteral("1"),
                          pastas.unidade + u'/' + ArquivoTarefas));
        QVERIFY(GravarIni(QStringLiteral("ARQUIVO_01"), QStringLiteral("ARQUIVO"), NomePrograma,
                          pastas.unidade + u'/' + ArquivoTarefas));
        QVERIFY(QFile::setPermissions(pastas.raiz.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                              QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                              QFileDevice::ExeOther));
        QCOMPARE(::chown(QFile::encodeName(pastas.temporaria).constData(), 65534, 65534), 0);
        const auto antes = todosOsArquivos(pastas.unidade);

        QProcess comum;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("TMPDIR"), pastas.temporaria);
        comum.setProcessEnvironment(ambiente);
        comum.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        iniciarComoUsuarioComum(comum, copiador_, {operacao, pastas.unidade, QStringLiteral("1")});
        QVERIFY(comum.waitForFinished(120'000));
        QCOMPARE(comum.exitStatus(), QProcess::NormalExit);
        QCOMPARE(comum.exitCode(), 0);
        const QString saida = QString::fromUtf8(comum.readAllStandardOutput());
        QVERIFY2(saida.startsWith(operacao + QStringLiteral(" falhou: ")) && saida.count(u'\n') == 1, qPrintable(saida));
        QCOMPARE(entradas(pastas.temporaria), QStringList());
        const auto depois = todosOsArquivos(pastas.unidade);
        QCOMPARE(depois.keys(), antes.keys());
        for (auto it = antes.begin(); it != antes.end(); ++it)
            QVERIFY2(depois.value(it.key()) == it.value(), qPrintable(it.key() + QStringLiteral(" changed")));
    }
};

QTEST_GUILESS_MAIN(TesteFalhasCopias)
#include "tst_falhas_copias.moc"
