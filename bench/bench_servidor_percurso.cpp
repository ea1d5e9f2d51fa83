// Walking a 200,000-row record set on a PostgreSQL server reading every field, against a bare
// libpq loop over the same rows that builds the same Qt values. PAINEL_TESTE_SERVIDOR names a file
// holding the server's URI (scripts/servidor-teste.sh iniciar PASTA writes PASTA/uri).
#include "data/servidor.h"
#include "medicao.h"

#include <QCoreApplication>
#include <QFile>
#include <libpq-fe.h>

using namespace medicao;

namespace {

// One field of a bare libpq result as a QVariant: a null field gives an invalid QVariant, the
// listed type codes parse their text as qint64 or double, and any other type, dates included,
// becomes a QString over the field's byte length.
QVariant valorCru(const PGresult* r, int linha, int c) {
    if (PQgetisnull(r, linha, c)) return QVariant();
    const char* v = PQgetvalue(r, linha, c);
    switch (PQftype(r, c)) {
    case 20:
    case 21:
    case 23:
        return QVariant(qint64(std::strtoll(v, nullptr, 10)));
    case 701:
        return QVariant(std::strtod(v, nullptr));
    default:
        return QVariant(QString::fromUtf8(v, PQgetlength(r, linha, c)));
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The variable names a file that holds the URI, not the URI itself; an unset name or an
    // unreadable file ends the run with status 1.
    QFile arquivoUri(qEnvironmentVariable("PAINEL_TESTE_SERVIDOR"));
    if (!arquivoUri.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "PAINEL_TESTE_SERVIDOR must name the server's uri file\n");
        return 1;
    }
    const QString uri = QString::fromUtf8(arquivoUri.readAll()).trimmed();
    QTemporaryDir pasta;
    const painel::ServidorDaInstalacao servidor{pasta.path() + QLatin1Char('/'), uri};
    const QString caminho = pasta.filePath(QStringLiteral("PERCURSO.MDB"));
    // Removed here and again at the end, so each run starts with no database at this path on the
    // server.
    painel::excluirDoServidor(servidor, caminho);
    painel::BancoDados banco = painel::BancoDados::criarNoServidor(servidor, caminho);
    banco.criarTabela({QStringLiteral("T"), false,
                       {{QStringLiteral("CODIGO"), painel::TipoCampo::Longo, 4},
                        {QStringLiteral("NOME"), painel::TipoCampo::Texto, 40},
                        {QStringLiteral("VALOR"), painel::TipoCampo::Duplo, 8},
                        {QStringLiteral("DATA"), painel::TipoCampo::Data, 8},
                        {QStringLiteral("NIVEL"), painel::TipoCampo::Inteiro, 2},
                        {QStringLiteral("OBS"), painel::TipoCampo::Memorando, 0}}});
    // Every fifth row has a null OBS, so each walk of the six fields finds 200,000 × 6 − 40,000 =
    // 1,160,000 non-null values. NIVEL is 0 for multiples of 30 but never null.
    banco.executar(QStringLiteral("INSERT INTO T (CODIGO, NOME, VALOR, DATA, NIVEL, OBS) SELECT i, 'aluno número ' || i, "
                                  "i * 1.25, '2024-03-01 08:00:00', i % 30, CASE WHEN i % 5 = 0 THEN NULL ELSE "
                                  "'observação da linha ' || i END FROM generate_series(1, ?) AS i"),
                   {painel::Valor(Linhas)});
    // The table as the server's autovacuum leaves a school's table: with its statistics.
    banco.executar(QStringLiteral("ANALYZE T"));

    PGconn* cru = PQconnectdb(uri.toUtf8().constData());
    const QByteArray esquema = painel::esquemaDoCaminho(servidor.caminhoBase, caminho)->toUtf8();
    // The table lives in the schema the path maps to. The ORDER BY on painel_linha has the bare
    // query read the rows in a set order.
    const QByteArray selecao = "SELECT codigo, nome, valor, data, nivel, obs FROM \"" + esquema + "\".t ORDER BY painel_linha";
    // Each counter adds up over all Rodadas runs, so with 7 runs both should reach 8,120,000.
    qint64 soma = 0, somaCrua = 0;

    const auto camada = [&] {
        return segundos([&] {
            painel::Registros r = banco.abrirRegistros(QStringLiteral("T"));
            for (; !r.eof(); r.moverProximo())
                for (int c = 0; c < 6; ++c) soma += r.campo(c).nulo() ? 0 : 1;
        });
    };
    const auto base = [&] {
        return segundos([&] {
            // PQexec brings the whole result into memory before the loop, so the timing includes
            // the transfer.
            PGresult* r = PQexec(cru, selecao.constData());
            for (int i = 0; i < PQntuples(r); ++i)
                for (int c = 0; c < 6; ++c) somaCrua += valorCru(r, i, c).isNull() ? 0 : 1;
            PQclear(r);
        });
    };
    // The 1.5 is only printed beside the measured ratio; nothing fails when the ratio is above it.
    comparar("walk on the server", camada, base, 1.5);
    if (soma != somaCrua) std::printf("mismatch: %lld fields against %lld\n", soma, somaCrua);
    PQfinish(cru);
    banco.fechar();
    painel::excluirDoServidor(servidor, caminho);
    return 0;
}
