// The archive engine against Info-ZIP `zip -3 -r` and 7-Zip `7z a -tzip -mx=3 -mmt=2` on an
// installation generated from a fixed seed: 20 program files of 3 MB, one school database of
// about 115 MB, 300 incompressible photos of 200 KB (about 230 MB), and the same at a quarter of
// the size. Each tool runs as a child process, alternately, and the medians are compared: wall
// time, archive size and peak resident memory. The engine's run includes reading its archive back.
// Usage: bench_backup [rounds]
//        bench_backup --gerar FOLDER SCALE   (only makes the installation, e.g. to profile the engine)
//        bench_backup --motor FOLDER ARCHIVE (the engine's child mode)
#include "archive/motor_backup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

// environ is handed to posix_spawnp, so every child starts with this process's environment.
extern char** environ;

namespace {

// One generator feeds every generated byte. gerar reseeds it, and the fixed call order of
// programa, banco and aoAcaso then fixes the content, so the same scale always yields the same
// installation.
std::mt19937_64 gerador;

// Fills the buffer one 64-bit word per generator draw; for example, 200,000 bytes take 25,000
// draws, giving the incompressible photo content.
QByteArray aoAcaso(qsizetype tamanho) {
    QByteArray b(tamanho, Qt::Uninitialized);
    for (qsizetype i = 0; i + 8 <= tamanho; i += 8) {
        const std::uint64_t v = gerador();
        std::memcpy(b.data() + i, &v, 8);
    }
    return b;
}

// Machine code and its tables: a small vocabulary of instruction patterns with varied operands,
// and some text.
QByteArray programa(qsizetype tamanho) {
    // 300 instruction patterns of 2 to 7 bytes each (2 plus a draw modulo 6), reused throughout
    // the file so the compressor finds repeats.
    std::vector<QByteArray> padroes;
    for (int i = 0; i < 300; ++i)
        padroes.push_back(aoAcaso(2 + qsizetype(gerador() % 6)));
    const char* textos[] = {"Erro ao abrir o arquivo ", "Aluno", "Turma", "Nota", "Frequencia", "Imprimir boletim",
                            "TForm", "TButton", "OnClick", "Caption"};
    QByteArray b;
    b.reserve(tamanho);
    // Each token costs one 64-bit draw, split into fields. r % 10 == 0 picks a text (one in ten),
    // bits from 8 up pick which text or pattern, bits from 16 choose the operand range, bits from
    // 20 its width, and the top 32 bits its value.
    while (b.size() < tamanho) {
        const std::uint64_t r = gerador();
        if (r % 10 == 0)
            b += textos[(r >> 8) % 10];
        else
            b += padroes[std::size_t((r >> 8) % padroes.size())];
        // The operand is below 0x1000000 when (r >> 16) % 4 == 0, otherwise below 256; it is then
        // appended as 4 bytes when (r >> 20) % 4 == 0, else as its first byte only.
        const std::uint32_t operando = std::uint32_t(r >> 32) % ((r >> 16) % 4 == 0 ? 0x1000000u : 256u);
        b.append(reinterpret_cast<const char*>(&operando), (r >> 20) % 4 == 0 ? 4 : 1);
    }
    // The loop can run past tamanho by one token plus its operand, so the result is cut back to
    // exactly tamanho bytes.
    return b.left(tamanho);
}

// Any SQL failure prints the statement and SQLite's message and ends the whole process with status
// 1; generation never recovers.
void executar(sqlite3* db, const char* sql) {
    char* erro = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &erro) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, erro);
        std::exit(1);
    }
}

// A school's database: pupils with their families and addresses, and their marks.
void banco(const QString& caminho, qint64 tamanho) {
    const char* nomes[] = {"ANA", "BRUNO", "CARLA", "DANIEL", "EDUARDA", "FELIPE", "GABRIELA", "HEITOR", "ISABELA",
                           "JOAO", "LARISSA", "MATEUS", "NATALIA", "OTAVIO", "PAULA", "RAFAEL", "SOFIA", "TIAGO"};
    const char* sobrenomes[] = {"SILVA", "SANTOS", "OLIVEIRA", "SOUZA", "RODRIGUES", "FERREIRA", "ALVES", "PEREIRA",
                                "LIMA", "GOMES", "COSTA", "RIBEIRO", "MARTINS", "CARVALHO", "ALMEIDA", "LOPES"};
    const char* ruas[] = {"RUA DAS FLORES", "AVENIDA BRASIL", "RUA SAO JOSE", "TRAVESSA DO COMERCIO", "RUA SETE DE SETEMBRO"};
    const char* bairros[] = {"CENTRO", "JARDIM AMERICA", "VILA NOVA", "SAO CRISTOVAO", "BOA VISTA"};
    const char* disciplinas[] = {"PORTUGUES", "MATEMATICA", "HISTORIA", "GEOGRAFIA", "CIENCIAS", "INGLES", "ARTES"};
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(caminho).constData(), &db);
    // No journal and no syncs, and every insert runs inside an explicit transaction opened here by
    // BEGIN and committed in batches by the loop.
    executar(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
                 "CREATE TABLE ALUNOS (ID INTEGER PRIMARY KEY, MATRICULA TEXT, NOME TEXT, NASCIMENTO TEXT, MAE TEXT,"
                 " PAI TEXT, ENDERECO TEXT, BAIRRO TEXT, CIDADE TEXT, TELEFONE TEXT, TURMA TEXT, OBS TEXT);"
                 "CREATE TABLE NOTAS (ALUNO LONG, DISCIPLINA TEXT, BIMESTRE SHORT, NOTA DOUBLE, FALTAS SHORT);"
                 "BEGIN");
    sqlite3_stmt* aluno = nullptr;
    sqlite3_stmt* nota = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO ALUNOS VALUES (?,?,?,?,?,?,?,?,?,?,?,?)", -1, &aluno, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO NOTAS VALUES (?,?,?,?,?)", -1, &nota, nullptr);
    // A name is one of 18 first names plus two of 16 surnames, so each call costs three draws.
    const auto nome = [&] {
        return QByteArray(nomes[gerador() % 18]) + ' ' + sobrenomes[gerador() % 16] + ' ' + sobrenomes[gerador() % 16];
    };
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which the temporaries built in each call below
    // need, since they die at the end of the statement.
    const auto texto = [](sqlite3_stmt* s, int i, const QByteArray& t) {
        sqlite3_bind_text(s, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    };
    // The loop ends on the file's size on disk, checked once per pupil, so the database stops at
    // the first check that finds it at or past tamanho.
    for (int id = 1; QFileInfo(caminho).size() < tamanho; ++id) {
        sqlite3_bind_int(aluno, 1, id);
        texto(aluno, 2, QByteArray::number(2024000000 + id));
        texto(aluno, 3, nome());
        // Birth date: day 1 to 28, so every month is valid; month 1 to 12; year 2005 to 2018.
        texto(aluno, 4, QByteArray::number(1 + gerador() % 28) + '/' + QByteArray::number(1 + gerador() % 12) + '/' +
                            QByteArray::number(2005 + gerador() % 14));
        texto(aluno, 5, nome());
        texto(aluno, 6, nome());
        texto(aluno, 7, QByteArray(ruas[gerador() % 5]) + ", " + QByteArray::number(gerador() % 2000));
        texto(aluno, 8, bairros[gerador() % 5]);
        texto(aluno, 9, "SAO PAULO");
        // 10,000,000 plus a draw below 89,999,999 always has 8 digits (10,000,000 to 99,999,998).
        texto(aluno, 10, "(11) 9" + QByteArray::number(10000000 + gerador() % 89999999));
        // The class ranges from "1o ANO A" to "9o ANO D".
        texto(aluno, 11, QByteArray::number(1 + gerador() % 9) + "o ANO " + char('A' + gerador() % 4));
        // Two draws in three give an empty OBS; the third gets the fixed note with a random name.
        texto(aluno, 12, gerador() % 3 ? QByteArray() : "RESPONSAVEL AUTORIZA SAIDA SOZINHO. ALERGIA: " + QByteArray(nomes[gerador() % 18]));
        sqlite3_step(aluno);
        sqlite3_reset(aluno);
        // 7 subjects times 4 terms give 28 NOTAS rows per pupil; marks run 0.0 to 10.0 in steps of
        // 0.1 and absences 0 to 7.
        for (const char* disciplina : disciplinas)
            for (int bimestre = 1; bimestre <= 4; ++bimestre) {
                sqlite3_bind_int(nota, 1, id);
                texto(nota, 2, disciplina);
                sqlite3_bind_int(nota, 3, bimestre);
                sqlite3_bind_double(nota, 4, double(gerador() % 101) / 10.0);
                sqlite3_bind_int(nota, 5, int(gerador() % 8));
                sqlite3_step(nota);
                sqlite3_reset(nota);
            }
        // Every 2,000 pupils (56,000 marks) the batch is committed and a new one begun; the final
        // COMMIT closes the last, possibly shorter, batch.
        if (id % 2000 == 0)
            executar(db, "COMMIT; BEGIN");
    }
    executar(db, "COMMIT");
    sqlite3_finalize(aluno);
    sqlite3_finalize(nota);
    sqlite3_close(db);
}

// Creates the parent folders; a failed open or a short write ends the process with status 1.
void gravar(const QString& caminho, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::exit(1);
}

// Reseeds first, so any run at the same escala writes identical files. Scale 0.25 gives
// 750,000-byte programs, a database stopping near 28.75 MB and int(75) = 75 photos; photos keep
// 200,000 bytes, and only their count scales.
void gerar(const QString& raiz, double escala) {
    gerador.seed(20240305);
    for (int i = 1; i <= 20; ++i)
        gravar(raiz + QStringLiteral("/ELOVIA3/MODULO%1.EXE").arg(i, 2, 10, QLatin1Char('0')), programa(qsizetype(3e6 * escala)));
    // gravar makes its own folders, but banco opens the file straight through SQLite, so its
    // folder is made here.
    QDir().mkpath(raiz + QStringLiteral("/ELOVIA3/ESCOLA1"));
    banco(raiz + QStringLiteral("/ELOVIA3/ESCOLA1/ARQUIVO.MDB"), qint64(115e6 * escala));
    for (int i = 1; i <= int(300 * escala); ++i)
        gravar(raiz + QStringLiteral("/ELOVIA3/E3FOTOS/FOTO%1.JPG").arg(i, 4, 10, QLatin1Char('0')), aoAcaso(200000));
}

// Wall time of one child run and its peak resident memory in KiB, as ru_maxrss reports it on
// Linux.
struct Medida {
    double segundos = 0;
    long memoriaKib = 0;
};

// Runs argumentos[0], found on PATH, inside pasta with its standard output discarded, waits for
// it, and returns its wall time and its own peak memory.
Medida medir(const QStringList& argumentos, const QString& pasta) {
    // argv points into these byte arrays, so they must outlive the spawn.
    std::vector<QByteArray> bytes;
    for (const QString& a : argumentos)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (auto& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    // The child starts inside pasta, so the relative archive and folder arguments of the zip and
    // 7z commands resolve there.
    posix_spawn_file_actions_addchdir_np(&acoes, QFile::encodeName(pasta).constData());
    // Only standard output is discarded; standard error still reaches the console, so children's
    // failure messages stay visible.
    posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
    // The timer starts before the spawn, so process start-up counts in every tool's time alike.
    QElapsedTimer relogio;
    relogio.start();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &acoes, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    int estado = 0;
    rusage uso{};
    // wait4 returns this one child's resource usage, so ru_maxrss is that run's own peak, not a
    // total over earlier children.
    wait4(pid, &estado, 0, &uso);
    posix_spawn_file_actions_destroy(&acoes);
    // A child that dies on a signal or exits nonzero aborts the whole benchmark, so no figure is
    // ever built from a failed run.
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
    return {double(relogio.nsecsElapsed()) / 1e9, uso.ru_maxrss};
}

// Sorts its own copy. For an even count it takes the upper middle value: {3,1,2,4} sorts to
// {1,2,3,4}, and index 2 gives 3.
double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Child mode: maps drive C to pasta in this process's environment before calling compactar with
// three drive-style patterns. The archive path uses the same drive form, each failure goes to
// standard error, and the exit status is 0 only when r.gravado.
int motor(const QString& pasta, const QString& arquivo) {
    qputenv("ELOVIA_UNIDADES", ("C=" + pasta).toLocal8Bit());
    painel::backup::PedidoBackup pedido;
    pedido.padroes = {QStringLiteral("C:\\ELOVIA3\\*.*"), QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\*.*"),
                      QStringLiteral("C:\\ELOVIA3\\E3FOTOS\\*.*")};
    pedido.arquivo = arquivo;
    const painel::backup::ResultadoBackup r = painel::backup::compactar(pedido);
    for (const auto& f : r.falhas)
        std::fprintf(stderr, "%d - %s\n", f.numero, qPrintable(f.descricao));
    return r.gravado ? 0 : 1;
}

// One contender: its command line, its archive's path as seen from this process, its time per
// round, its highest peak memory, and its last archive's size.
struct Ferramenta {
    const char* nome;
    QStringList comando;
    QString arquivo;
    std::vector<double> tempos;
    long memoria = 0;
    qint64 tamanho = 0;
};

void comparar(double escala, int rodadas) {
    QTemporaryDir pasta;
    gerar(pasta.path(), escala);
    // Counts only the files directly inside the three folders the engine's patterns name;
    // entryInfoList here does not descend.
    qint64 dados = 0;
    for (const QString& f : {QStringLiteral("ELOVIA3"), QStringLiteral("ELOVIA3/ESCOLA1"), QStringLiteral("ELOVIA3/E3FOTOS")})
        for (const QFileInfo& i : QDir(pasta.filePath(f)).entryInfoList(QDir::Files))
            dados += i.size();
    // Made once; all three tools write their archives into it.
    QDir().mkpath(pasta.filePath(QStringLiteral("BACKUP")));
    const QString eu = QCoreApplication::applicationFilePath();
    // The engine runs as this same executable in --motor mode, so its time and memory come from a
    // separate process exactly as the other tools' do.
    std::vector<Ferramenta> ferramentas = {
        {"engine", {eu, QStringLiteral("--motor"), pasta.path(), QStringLiteral("C:\\BACKUP\\MOTOR.ZIP")},
         pasta.filePath(QStringLiteral("BACKUP/MOTOR.ZIP")), {}, 0, 0},
        {"zip -3", {QStringLiteral("zip"), QStringLiteral("-3"), QStringLiteral("-r"), QStringLiteral("-q"),
                    QStringLiteral("BACKUP/ZIP.ZIP"), QStringLiteral("ELOVIA3")},
         pasta.filePath(QStringLiteral("BACKUP/ZIP.ZIP")), {}, 0, 0},
        {"7z -mx=3", {QStringLiteral("7z"), QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-mx=3"),
                      QStringLiteral("-mmt=2"), QStringLiteral("BACKUP/7Z.ZIP"), QStringLiteral("ELOVIA3")},
         pasta.filePath(QStringLiteral("BACKUP/7Z.ZIP")), {}, 0, 0},
    };
    // Rounds interleave the tools (engine, zip, 7z, engine, ...), so any drift in machine load
    // falls on all three.
    for (int r = 0; r < rodadas; ++r)
        for (Ferramenta& f : ferramentas) {
            // Removing the previous archive makes each run build a new one, since zip and 7z a add
            // to an archive that already exists.
            QFile::remove(f.arquivo);
            const Medida m = medir(f.comando, pasta.path());
            f.tempos.push_back(m.segundos);
            // Memory keeps the maximum over rounds and size the last round's value; only time uses
            // the median.
            f.memoria = std::max(f.memoria, m.memoriaKib);
            f.tamanho = QFileInfo(f.arquivo).size();
        }
    std::printf("scale %.2f: %.1f MB of data, %d rounds (medians)\n", escala, double(dados) / 1e6, rodadas);
    for (const Ferramenta& f : ferramentas)
        std::printf("  %-9s %7.2f s  %9.1f MB archive  %7.1f MB peak RSS\n", f.nome, mediana(f.tempos),
                    double(f.tamanho) / 1e6, double(f.memoria) / 1024.0);
    // Depends on the fixed order above: index 0 is the engine, 1 zip, 2 7-Zip.
    const Ferramenta &motor = ferramentas[0], &zip = ferramentas[1], &sete = ferramentas[2];
    // Ratios below 1 mean the engine is faster or smaller; the goals are only printed, and the
    // exit status stays 0 either way.
    std::printf("  time vs 7-Zip: %.2fx (goal <= 0.5x); vs zip -3: %.2fx\n", mediana(motor.tempos) / mediana(sete.tempos),
                mediana(motor.tempos) / mediana(zip.tempos));
    std::printf("  size vs 7-Zip: %.3fx (goal <= 1.0x); vs zip -3: %.3fx\n", double(motor.tamanho) / double(sete.tamanho),
                double(motor.tamanho) / double(zip.tamanho));
    // Throughput is source megabytes over the engine's median seconds; for example, 360 MB in 2 s
    // prints 180 MB/s.
    std::printf("  engine peak RSS %.1f MB (goal < 150 MB); throughput %.0f MB/s\n", double(motor.memoria) / 1024.0,
                double(dados) / 1e6 / mediana(motor.tempos));
}

}  // namespace

// --motor and --gerar need exactly three arguments after the program name. Otherwise the first
// argument is the round count, with a floor of 1 (atoi of "abc" gives 0, raised to 1) and a
// default of 3, and the quarter scale runs before the full one.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--motor")
        return motor(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 4 && QByteArray(argv[1]) == "--gerar") {
        gerar(QString::fromLocal8Bit(argv[2]), std::atof(argv[3]));
        return 0;
    }
    const int rodadas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    comparar(0.25, rodadas);
    comparar(1.0, rodadas);
    return 0;
}
