// Real faults in the middle of writes: a process killed with SIGKILL at random moments, a disk
// that is full (a file-size limit), a folder the program may not write (privileges dropped to an
// ordinary user, since the tests run as root). Whatever happens, every file holds its old content
// or its new one, never a torn or empty one, no partial temporary file is left, and every database passes
// SQLite's integrity check and holds whole saves only. PAINEL_FALHAS_REPETICOES sets the number
// of kills of each kind (20 by default).
#include "../startup/instalacao_demo.h"
#include "../stress/relatorio_estacao.h"
#include "data/banco_dados.h"
#include "gravador_comum.h"
#include "falhas_teste.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace painel;
using namespace painel::falhas;
using namespace painel::teste;

namespace {

void gravarBytes(const QString& arquivo, const QByteArray& bytes) {
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The settings file with the key's value made of `letra`, between many other lines.
QByteArray iniCom(char letra) {
    QByteArray ini = "[Antes]\r\n";
    for (int i = 0; i < LinhasIni / 2; ++i)
        ini += "chave" + QByteArray::number(i) + "=algum valor que fica como está\r\n";
    ini += "[" + SecaoIni.toLatin1() + "]\r\n" + ChaveIni.toLatin1() + "=" + QByteArray(ValorIniTamanho, letra) + "\r\n";
    for (int i = 0; i < LinhasIni / 2; ++i)
        ini += "depois" + QByteArray::number(i) + "=outro valor\r\n";
    return ini;
}

const QByteArray restoRegistro = "registro 2 de outro programa";

QByteArray registroCom(char letra) { return QByteArray(LarguraRegistro, letra) + restoRegistro; }

QByteArray linhasCom(char letra) {
    QByteArray linhas;
    for (int i = 0; i < QuantidadeLinhas; ++i)
        linhas += QByteArray(LarguraLinha, letra) + "\r\n";
    return linhas;
}

void prepararArquivos(const QString& pasta) {
    gravarBytes(pasta + u'/' + NomeIni, iniCom('A'));
    gravarBytes(pasta + u'/' + NomeRegistro, registroCom('A'));
    gravarBytes(pasta + u'/' + NomeLinhas, linhasCom('A'));
}

// Each file holds one whole version: A or B, and the log only whole lines.
void verificarArquivos(const QString& pasta) {
    const QByteArray ini = bytesDe(pasta + u'/' + NomeIni);
    QVERIFY2(ini == iniCom('A') || ini == iniCom('B'), "settings file torn");
    const QByteArray registro = bytesDe(pasta + u'/' + NomeRegistro);
    QVERIFY2(registro == registroCom('A') || registro == registroCom('B'), "record file torn");
    const QByteArray linhas = bytesDe(pasta + u'/' + NomeLinhas);
    QVERIFY2(linhas == linhasCom('A') || linhas == linhasCom('B'), "text file torn");
    const QByteArray log = bytesDe(pasta + u'/' + NomeLog);
    if (log != "<ausente>") {
        QVERIFY2(log.endsWith("\r\n"), "log line torn");
        static const QRegularExpression linhaInteira(QStringLiteral("^(\\d{8}) linha de erro registrada pela gravação número \\1$"));
        for (const QString& linha : QString::fromLatin1(log).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            QVERIFY2(linhaInteira.match(linha).hasMatch(), qPrintable(linha));
    }
    QStringList esperados{NomeIni, NomeRegistro, NomeLinhas};
    if (log != "<ausente>")
        esperados << NomeLog;
    esperados.sort();
    // The save links its finished temporary under a random name and then renames it over the
    // target; a kill between the two leaves that link. It holds a whole new version (checked
    // here), never a partial one, and at most one such link per kill; it is removed once checked,
    // since the same folder takes the next kill.
    QStringList encontrados = QDir(pasta).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    static const QRegularExpression ligacaoTemporaria(QStringLiteral("^(.+)\\.[A-Za-z0-9]{6}$"));
    int ligacoes = 0;
    for (const QString& nome : QStringList(encontrados)) {
        const QRegularExpressionMatch m = ligacaoTemporaria.match(nome);
        if (!m.hasMatch() || !esperados.contains(m.captured(1)))
            continue;
        const QByteArray conteudo = bytesDe(pasta + u'/' + nome);
        const QString alvo = m.captured(1);
        const bool inteiro = alvo == NomeIni      ? conteudo == iniCom('A') || conteudo == iniCom('B')
                             : alvo == NomeRegistro ? conteudo == registroCom('A') || conteudo == registroCom('B')
                             : alvo == NomeLinhas   ? conteudo == linhasCom('A') || conteudo == linhasCom('B')
                                                    : false;
        QVERIFY2(inteiro, qPrintable(nome + QStringLiteral(" holds a partial version")));
        QVERIFY(QFile::remove(pasta + u'/' + nome));
        encontrados.removeOne(nome);
        ++ligacoes;
    }
    QVERIFY(ligacoes <= 1);
    QCOMPARE(encontrados, esperados);
}

// Opens each database for writing (which rolls back a journal a killed writer left) and checks it.
// A journal file SQLite no longer needs may stay beside a database after a kill (it was found so
// here); SQLite ignores it, and what counts is that every database passes the check.
void verificarBancos(const QString& raiz) {
    QDirIterator bancos(raiz, {QStringLiteral("*.MDB")}, QDir::Files, QDirIterator::Subdirectories);
    int verificados = 0;
    while (bancos.hasNext()) {
        const QString arquivo = bancos.next();
        sqlite3* banco = nullptr;
        QCOMPARE(sqlite3_open_v2(arquivo.toUtf8().constData(), &banco, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_busy_timeout(banco, 10000);
        sqlite3_stmt* comando = nullptr;
        QCOMPARE(sqlite3_prepare_v2(banco, "PRAGMA integrity_check", -1, &comando, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(comando), SQLITE_ROW);
        const QString resultado = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(comando, 0)));
        sqlite3_finalize(comando);
        sqlite3_close(banco);
        QVERIFY2(resultado == QLatin1String("ok"), qPrintable(arquivo + u' ' + resultado));
        ++verificados;
    }
    QVERIFY(verificados >= 4);
}

// What each save of the workstation program may have left stored: what was there before its run,
// what the run reports it saved and, for a run that was killed, what the round it was in saves,
// since a save can be stored before its report line is written.
struct Aceitos {
    QStringList parametros;
    QStringList escolas;
    QStringList comuns;

    void acrescentar(const Relatorio& relatorio, bool morto) {
        const auto feitos = [&](const char* tipo) {
            const auto f = relatorio.feitos.find(QLatin1String(tipo));
            return f == relatorio.feitos.end() ? QStringList() : f->second;
        };
        parametros += feitos("parametros");
        escolas += feitos("escola");
        comuns += feitos("comum");
        const int rodada = relatorio.rodadasComecadas();
        if (!morto || rodada == 0)
            return;
        // The workstation number is 1 and round r marks "E1_r"; its shared operator gets code c1
        // with every right in even rounds and none in odd ones.
        parametros << QStringLiteral("E1_%1").arg(rodada);
        escolas << QStringLiteral("ESCOLA E1_%1").arg(rodada);
        comuns << QStringLiteral("c1 ") + (rodada % 2 == 0 ? QStringLiteral("TUDO") : QStringLiteral("NADA"));
    }
};

// The saves a report says were done and, each with its message, those refused.
int gravacoesFeitas(const Relatorio& relatorio) {
    int feitas = 0;
    for (const char* tipo : {"operador", "comum", "parametros", "escola"})
        if (const auto f = relatorio.feitos.find(QLatin1String(tipo)); f != relatorio.feitos.end())
            feitas += int(f->second.size());
    return feitas;
}

// The tables the start-up gives an ID field, each with the number of its ID fields (-1 when the
// table does not exist) and, when it has one, whether every row is numbered.
struct EstadoID {
    QString tabela;
    int campos = -1;
    bool numerada = false;
};

QList<EstadoID> estadoDosIDs(const QString& principal, int ano) {
    QStringList tabelas{QStringLiteral("DESPESASEXTRAS"), QStringLiteral("DESPESASEXTRASCEJA")};
    for (int a = 2000; a <= ano; ++a)
        tabelas << QStringLiteral("DESPESASEXTRAS%1").arg(a);
    QList<EstadoID> estados;
    for (const QString& tabela : tabelas) {
        EstadoID estado{tabela};
        const QByteArray sql = QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(tabela).toUtf8();
        const QList<Linha> colunas = consultar(principal, sql.constData());
        if (!colunas.isEmpty()) {
            estado.campos = 0;
            for (const Linha& coluna : colunas)
                estado.campos += coluna.at(QStringLiteral("name")).compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0;
        }
        if (estado.campos == 1) {
            const QByteArray nulos = QStringLiteral("SELECT count(*) AS n FROM \"%1\" WHERE ID IS NULL").arg(tabela).toUtf8();
            estado.numerada = consultar(principal, nulos.constData()).value(0)[QStringLiteral("n")] == QLatin1String("0");
        }
        estados << estado;
    }
    return estados;
}

// Every kind of save was refused at least once, and every refusal carries its message.
void verificarRecusas(const Relatorio& relatorio) {
    QStringList recusados;
    for (const QString& recusa : relatorio.recusas) {
        QVERIFY2(!recusa.section(u' ', 1).isEmpty() && recusa.section(u' ', 1) != QLatin1String("-"), qPrintable(recusa));
        recusados << recusa.section(u' ', 0, 0);
    }
    for (const char* tipo : {"operador", "comum", "parametros", "escola"})
        QVERIFY2(recusados.contains(QLatin1String(tipo)), tipo);
}

// Kills the process at a random moment between `minimo` and `maximo` milliseconds after its start.
void matarAoAcaso(QProcess& processo, int minimo, int maximo) {
    QVERIFY(processo.waitForStarted());
    QThread::msleep(QRandomGenerator::global()->bounded(minimo, maximo));
    ::kill(pid_t(processo.processId()), SIGKILL);
    QVERIFY(processo.waitForFinished());
}

// The process was ended by the kill, not by an exit of its own before it.
void verificarMorto(const QProcess& processo) {
    QCOMPARE(processo.exitStatus(), QProcess::CrashExit);
    QCOMPARE(processo.exitCode(), SIGKILL);
}

}  // namespace

class TesteFalhasInjetadas : public QObject {
    Q_OBJECT

    const QString gravador_ = qEnvironmentVariable("PAINEL_GRAVADOR");
    const QString partida_ = qEnvironmentVariable("PAINEL_PARTIDA");
    const QString estacao_ = qEnvironmentVariable("PAINEL_ESTACAO");

    enum class Usuario { Root, Comum };

    void iniciarEstacao(QProcess& processo, const InstalacaoDemo& inst, int numero, int segundos,
                        const QString& relatorio, Usuario usuario = Usuario::Root) {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        // D: holds the parameters' backup folder.
        const QString unidadeD = inst.raiz.filePath(QStringLiteral("d"));
        QDir().mkpath(unidadeD);
        ambiente.insert(QStringLiteral("ELOVIA_UNIDADES"), QStringLiteral("C=%1;D=%2").arg(inst.unidadeC, unidadeD));
        ambiente.insert(QStringLiteral("PAINEL_ARGON2_RAPIDO"), QStringLiteral("1"));
        processo.setProcessEnvironment(ambiente);
        processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QStringList argumentos{QString::number(numero), QString::number(segundos), relatorio};
        if (usuario == Usuario::Comum)
            iniciarComoUsuarioComum(processo, estacao_, argumentos);
        else
            processo.start(estacao_, argumentos);
    }

    // A demo installation prepared by the workstation program (reference operators, COMUM, one
    // save of parameters and school record).
    void preparar(const InstalacaoDemo& inst, const QString& relatorio) {
        QProcess preparo;
        iniciarEstacao(preparo, inst, 0, 0, relatorio);
        QVERIFY(preparo.waitForFinished(300'000));
        QCOMPARE(preparo.exitCode(), 0);
    }

    // Every database passes the integrity check and each save is stored whole, as one of those
    // accepted: the parameter records (135, the two marked ones alike), the shared operator COMUM
    // (code and rights of one save), every operator a workstation created (the rights of its
    // round), the school record's name. What is stored becomes what the next run is held against.
    void verificarGravacoes(const InstalacaoDemo& inst, Aceitos& aceitos) {
        verificarBancos(inst.unidadeC);
        if (QTest::currentTestFailed())
            return;
        PartidaDemo depois(2024);
        depois.executar();
        QVERIFY(depois.menuMostrado());
        QVERIFY2(aceitos.escolas.contains(depois.estado.ConfigInicio[1]), qPrintable(depois.estado.ConfigInicio[1]));
        const QString operacoes = caminhos::paraHost(depois.estado.caminhoOperacoes());
        const QList<Linha> parametros = consultar(operacoes, "SELECT OPCAO FROM CONFIGURACAO ORDER BY rowid");
        QCOMPARE(parametros.size(), 135);
        const QString marcado = parametros[9].at(QStringLiteral("OPCAO"));
        QCOMPARE(parametros[19].at(QStringLiteral("OPCAO")), marcado);
        QVERIFY2(aceitos.parametros.contains(marcado), qPrintable(marcado));

        BancoDados banco = BancoDados::abrir(depois.estado.caminhoOperacoes());
        const auto chave = ChaveCodigos::ler(banco);
        QVERIFY(chave.has_value());
        const Operadores operadores(operacoes);
        QCOMPARE(operadores.referencia.size(), size_t(2));
        const QString comum = operadores.gravacaoDoComum(*chave, aceitos.comuns);
        QVERIFY2(!comum.isEmpty(), "COMUM holds a code and rights that no save wrote together");
        static const QRegularExpression criado(QStringLiteral("^S1_(\\d+)$"));
        for (const auto& [nome, linha] : operadores.porNome)
            if (const QRegularExpressionMatch m = criado.match(nome); m.hasMatch())
                QVERIFY2(direitos(linha) ==
                             operadores.referencia.at(m.captured(1).toInt() % 2 == 0 ? QStringLiteral("TUDO") : QStringLiteral("NADA")),
                         qPrintable(nome));
        aceitos = {{marcado}, {depois.estado.ConfigInicio[1]}, {comum}};
    }

private slots:
    void initTestCase() {
        QVERIFY2(repeticoes() > 0, "PAINEL_FALHAS_REPETICOES must be a positive number");
        QVERIFY2(QFileInfo(gravador_).isExecutable(), "PAINEL_GRAVADOR must name the writer program");
        QVERIFY2(QFileInfo(estacao_).isExecutable(), "PAINEL_ESTACAO must name the workstation program");
        QVERIFY2(QFileInfo(partida_).isExecutable(), "PAINEL_PARTIDA must name the start-up program");
    }

    void arquivosMortosNoMeioDaGravacao() {
        QTemporaryDir pasta;
        prepararArquivos(pasta.path());
        int trocas = 0;
        for (int vez = 0; vez < repeticoes(); ++vez) {
            const QByteArray antes = bytesDe(pasta.filePath(NomeIni));
            QProcess processo;
            processo.start(gravador_, {QStringLiteral("repetir"), pasta.path()});
            matarAoAcaso(processo, 20, 400);
            verificarMorto(processo);
            verificarArquivos(pasta.path());
            if (QTest::currentTestFailed())
                return;
            trocas += bytesDe(pasta.filePath(NomeIni)) != antes;
        }
        // The files went from one version to the other between kills: the old and the new were both
        // there to be torn.
        QVERIFY2(trocas > 0, "no kill found the settings file in another version than before");
    }

    // As an ordinary user in a folder of root's: every write is refused the way its routine
    // reports failures, and nothing changes.
    void pastaSomenteLeitura() {
        if (const QString motivo = usuarioComumIndisponivel(gravador_); !motivo.isEmpty())
            QSKIP(qPrintable(motivo));
        QTemporaryDir raiz;
        const QString pasta = raiz.filePath(QStringLiteral("somente-leitura"));
        QVERIFY(QDir().mkpath(pasta));
        QFile::setPermissions(raiz.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ReadOther | QFileDevice::ExeOther);
        prepararArquivos(pasta);
        QProcess processo;
        iniciarComoUsuarioComum(processo, gravador_, {QStringLiteral("uma-vez"), pasta});
        QVERIFY(processo.waitForFinished());
        const QString saida = QString::fromLocal8Bit(processo.readAllStandardOutput());
        QVERIFY2(processo.exitStatus() == QProcess::NormalExit && processo.exitCode() == 0,
                 qPrintable(saida + QString::fromLocal8Bit(processo.readAllStandardError())));
        // The settings writer answers false; the others raise 70 or 75, as the old runtime did for a
        // file it could not create.
        static const QRegularExpression esperado(QStringLiteral("^ini falso\nregistro 7[05]\nlinhas 7[05]\nlog 7[05]\n$"));
        QVERIFY2(esperado.match(saida).hasMatch(), qPrintable(saida));
        verificarArquivos(pasta);
    }

    void bancosMortosNoMeioDaGravacao() {
        InstalacaoDemo inst(2024);
        QTemporaryDir relatorios;
        preparar(inst, relatorios.filePath(QStringLiteral("0")));
        Aceitos aceitos{{QStringLiteral("E0_0")}, {QStringLiteral("ESCOLA E0_0")}, {QStringLiteral("COMUM TUDO")}};
        verificarGravacoes(inst, aceitos);
        int gravacoes = 0;
        for (int vez = 1; vez <= repeticoes(); ++vez) {
            QProcess estacao;
            const QString relatorio = relatorios.filePath(QString::number(vez));
            iniciarEstacao(estacao, inst, 1, 600, relatorio);
            matarAoAcaso(estacao, 100, 2000);
            verificarMorto(estacao);
            const Relatorio feito(relatorio);
            gravacoes += gravacoesFeitas(feito);
            aceitos.acrescentar(feito, true);
            verificarGravacoes(inst, aceitos);
            if (QTest::currentTestFailed())
                return;
        }
        // The kills fell among saves, not all before the first one.
        QVERIFY2(gravacoes > 0, "no save was done before any of the kills");
    }

    // With the disk full, a save is refused with its message; what was saved before stays whole.
    void bancosComDiscoCheio() {
        InstalacaoDemo inst(2024);
        QTemporaryDir relatorios;
        preparar(inst, relatorios.filePath(QStringLiteral("0")));
        QProcess estacao;
        estacao.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_IGN);
            // Below every database's size: a commit can rewrite the first pages and then fails.
            rlimit limite{8 * 1024, 8 * 1024};
            setrlimit(RLIMIT_FSIZE, &limite);
        });
        const QString arquivo = relatorios.filePath(QStringLiteral("1"));
        iniciarEstacao(estacao, inst, 1, 1, arquivo);  // a short run: the report must fit under the limit
        QVERIFY(estacao.waitForFinished(300'000));
        QCOMPARE(estacao.exitStatus(), QProcess::NormalExit);
        QCOMPARE(estacao.exitCode(), 0);
        const Relatorio relatorio(arquivo);
        verificarRecusas(relatorio);
        Aceitos aceitos{{QStringLiteral("E0_0")}, {QStringLiteral("ESCOLA E0_0")}, {QStringLiteral("COMUM TUDO")}};
        aceitos.acrescentar(relatorio, false);
        verificarGravacoes(inst, aceitos);
    }

    // As an ordinary user on an installation of root's: every save is refused with its message and
    // no file of the installation changes.
    void bancosSomenteLeitura() {
        if (const QString motivo = usuarioComumIndisponivel(gravador_); !motivo.isEmpty())
            QSKIP(qPrintable(motivo));
        InstalacaoDemo inst(2024);
        QTemporaryDir relatorios;
        preparar(inst, relatorios.filePath(QStringLiteral("0")));
        const QFileDevice::Permissions abertaALeitura = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(inst.raiz.path(), abertaALeitura));
        QVERIFY(QFile::setPermissions(relatorios.path(), abertaALeitura));
        const QString arquivo = relatorios.filePath(QStringLiteral("1"));
        {
            QFile relatorio(arquivo);
            QVERIFY(relatorio.open(QIODevice::WriteOnly));
            QCOMPARE(::fchown(relatorio.handle(), 65534, 65534), 0);
        }
        const QMap<QString, QByteArray> antes = todosOsArquivos(inst.raiz.path());
        QProcess estacao;
        iniciarEstacao(estacao, inst, 1, 1, arquivo, Usuario::Comum);
        QVERIFY(estacao.waitForFinished(300'000));
        QCOMPARE(estacao.exitStatus(), QProcess::NormalExit);
        QCOMPARE(estacao.exitCode(), 0);
        const Relatorio relatorio(arquivo);
        verificarRecusas(relatorio);
        QCOMPARE(gravacoesFeitas(relatorio), 0);
        QVERIFY2(relatorio.feitos.count(QStringLiteral("login")), "the start-up and the login need no write");
        QCOMPARE(todosOsArquivos(inst.raiz.path()), antes);
    }

    // The ID upgrade of a start killed at random, then a whole start: every database passes the
    // integrity check, every table has its ID field once with every row numbered, and the marker
    // lists every table, SIM where that start added the field, NAO where it was there already or
    // the table is missing.
    void atualizacaoIDMorta() {
        constexpr int Ano = 2024;
        InstalacaoDemo inst(Ano);
        const QString escola = inst.unidadeC + QStringLiteral("/ELOVIA3/ESCOLA1/");
        const QString principal = escola + QStringLiteral("ARQUIVO.MDB");
        const QString marcador = escola + QStringLiteral("ID_DESPESAS.TXT");
        QVERIFY(!QFile::exists(marcador));
        const QByteArray original = bytesDe(principal);
        const QList<EstadoID> antes = estadoDosIDs(principal, Ano);
        QVERIFY(std::any_of(antes.begin(), antes.end(), [](const EstadoID& e) { return e.campos == 0; }));
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("ELOVIA_UNIDADES"), QStringLiteral("C=") + inst.unidadeC);
        const auto restaurar = [&] {
            QFile::remove(marcador);
            QFile::remove(principal + QStringLiteral("-journal"));
            QFile arquivo(principal);
            QVERIFY(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(arquivo.write(original), original.size());
        };
        // How long a whole start takes here: the kills fall anywhere inside one.
        QElapsedTimer relogio;
        relogio.start();
        QProcess inteira;
        inteira.setProcessEnvironment(ambiente);
        inteira.start(partida_, {QString::number(Ano)});
        QVERIFY(inteira.waitForFinished(120'000));
        QCOMPARE(inteira.exitCode(), 0);
        const int duracao = int(relogio.elapsed());
        restaurar();

        int noMeio = 0;
        for (int vez = 0; vez < repeticoes(); ++vez) {
            QProcess processo;
            processo.setProcessEnvironment(ambiente);
            processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            processo.start(partida_, {QString::number(Ano)});
            matarAoAcaso(processo, 1, duracao + 1);  // a start a little quicker than the first ends before
            if (processo.exitStatus() == QProcess::NormalExit)
                QCOMPARE(processo.exitCode(), 0);
            if (QTest::currentTestFailed())
                return;
            verificarBancos(inst.unidadeC);
            const QList<EstadoID> morto = estadoDosIDs(principal, Ano);
            int acrescentados = 0;
            for (int i = 0; i < morto.size(); ++i) {
                QCOMPARE(morto[i].campos == -1, antes[i].campos == -1);
                QVERIFY2(morto[i].campos <= 1, qPrintable(morto[i].tabela));
                QVERIFY2(morto[i].campos != 1 || morto[i].numerada, qPrintable(morto[i].tabela));
                acrescentados += morto[i].campos == 1 && antes[i].campos == 0;
            }
            // The marker is written whole once every table was tried: a start killed before has none.
            const bool terminou = QFile::exists(marcador);
            if (!terminou && acrescentados > 0)
                ++noMeio;

            PartidaDemo depois(Ano);
            depois.executar();
            QVERIFY(depois.menuMostrado());
            verificarBancos(inst.unidadeC);
            const QList<EstadoID> final = estadoDosIDs(principal, Ano);
            QStringList esperado;
            for (int i = 0; i < final.size(); ++i) {
                QVERIFY2(final[i].campos == -1 || (final[i].campos == 1 && final[i].numerada), qPrintable(final[i].tabela));
                const QString nome = i < 2 ? final[i].tabela : final[i].tabela.mid(QStringLiteral("DESPESASEXTRAS").size());
                const bool acrescentado = terminou ? antes[i].campos == 0 : morto[i].campos == 0;
                esperado << QStringLiteral("\"%1 %2\"").arg(nome, acrescentado ? QStringLiteral("SIM") : QStringLiteral("NAO"));
            }
            QCOMPARE(QString::fromLatin1(bytesDe(marcador)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), esperado);
            restaurar();
            if (QTest::currentTestFailed())
                return;
        }
        qInfo("%d of %d kills fell inside the upgrade (a whole start takes %d ms)", noMeio, repeticoes(), duracao);
        QVERIFY2(noMeio > 0, "no kill fell inside the upgrade");
    }
};

QTEST_GUILESS_MAIN(TesteFalhasInjetadas)
#include "tst_falhas_injetadas.moc"
