// The importer against mdb-export piped into sqlite3's .import, on ../shared/jet/grande.zip's
// GRANDE.MDB (200,000 ALUNOS rows and an empty ESCOLAS), both in the same run. Ours includes the
// verification (every value read back and compared with the original read again); the pipeline
// does no verification and goes through text. Also the resident memory of ours at a quarter, a
// half and the whole of the big table's rows: it must not grow with the rows.
#include "importer/importacao.h"
#include "medicao.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int Rodadas = 3;

long rssKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith("VmRSS:")) return linha.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

long picoKiB() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

bool executar(const QString& script) {
    QProcess p;
    p.start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
    p.waitForFinished(-1);
    if (p.exitCode() != 0) std::fprintf(stderr, "%s\n", p.readAllStandardError().constData());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString zip = QStringLiteral(PAINEL_JET_PADRAO "/grande.zip");
    if (!QFileInfo::exists(zip)) {
        std::printf("bench_importacao: %s is missing (../shared/jet); nothing measured\n", qPrintable(zip));
        return 0;
    }
    QTemporaryDir pasta;
    if (!executar(QStringLiteral("cd '%1' && unzip -q '%2'").arg(pasta.path(), zip))) return 1;
    const QString mdb = pasta.filePath(QStringLiteral("GRANDE.MDB"));

    std::vector<long> rssAmostras;  // at 1/4, 1/2, 3/4 and all of ALUNOS's rows written, first run only
    int rodada = 0;
    const auto nossa = [&]() {
        const QString destino = pasta.filePath(QStringLiteral("nosso-%1.db").arg(rodada));
        const double s = medicao::segundos([&] {
            qint64 proxima = 1;
            const auto r = painel::importacao::converterArquivo(mdb, destino, {}, [&](const QString& t, qint64 feitas, qint64 total) {
                if (rodada != 0 || t != QLatin1String("ALUNOS") || total == 0) return;
                // The writing half of the progress: rows written out of total / 2.
                while (proxima <= 4 && feitas * 8 >= total * proxima) {
                    rssAmostras.push_back(rssKiB());
                    ++proxima;
                }
            });
            if (!r.convertido) {
                std::fprintf(stderr, "conversion refused: %s\n", qPrintable(r.recusas.join('\n')));
                std::exit(1);
            }
        });
        QFile::remove(destino);
        return s;
    };
    const auto pipeline = [&]() {
        const QString destino = pasta.filePath(QStringLiteral("pipeline-%1.db").arg(rodada));
        const QString script = QStringLiteral(
                                   "set -o pipefail; cd '%1' && "
                                   "mdb-export GRANDE.MDB ALUNOS | sqlite3 '%2' '.import --csv /dev/stdin ALUNOS' && "
                                   "mdb-export GRANDE.MDB ESCOLAS | sqlite3 '%2' '.import --csv /dev/stdin ESCOLAS'")
                                   .arg(pasta.path(), destino);
        const double s = medicao::segundos([&] {
            if (!executar(script)) std::exit(1);
        });
        QFile::remove(destino);
        return s;
    };

    std::vector<double> nossos, base;
    for (rodada = 0; rodada < Rodadas; ++rodada) {
        nossos.push_back(nossa());
        base.push_back(pipeline());
    }
    const double n = medicao::mediana(nossos), b = medicao::mediana(base);
    std::printf("import of GRANDE.MDB (200,000 rows), verification included: %.2fx (ours %.3f s, "
                "mdb-export | sqlite3 .import %.3f s; target <= 1.0x)\n", n / b, n, b);
    rssAmostras.resize(4, -1);
    std::printf("resident memory of ours while writing ALUNOS: %ld KiB at 50,000 rows, %ld KiB at 100,000 (a table "
                "half the size), %ld KiB at 150,000, %ld KiB at 200,000; peak of the process %ld KiB\n",
                rssAmostras[0], rssAmostras[1], rssAmostras[2], rssAmostras[3], picoKiB());
    return 0;
}
