// Walking a 200,000-row record set reading every field, against a bare sqlite3_step loop over
// the same rows that builds the same Qt values.
#include "medicao.h"

#include <QCoreApplication>

using namespace medicao;

namespace {

// Maps the SQLite storage type to a Qt value: integer to qint64, float to double, text to QString
// decoded with its explicit byte length; blob and NULL give a null QVariant.
QVariant valorCru(sqlite3_stmt* s, int c) {
    switch (sqlite3_column_type(s, c)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(s, c)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, c));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                                          sqlite3_column_bytes(s, c)));
    default:
        return QVariant();
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("PERCURSO.MDB"));
    preencher(caminho);
    painel::BancoDados banco = painel::BancoDados::abrir(caminho);
    Cru cru(caminho);
    // The sums make each loop's reads observable, and soma and somaCrua are checked against each
    // other after the first comparison.
    qint64 soma = 0, somaCrua = 0, somaBytes = 0;

    const auto camada = [&] {
        return segundos([&] {
            painel::Registros r = banco.abrirRegistros(QStringLiteral("T"));
            // Counts the non-null fields over the six columns of every row.
            for (; !r.eof(); r.moverProximo())
                for (int c = 0; c < 6; ++c) soma += r.campo(c).nulo() ? 0 : 1;
        });
    };
    const auto base = [&] {
        return segundos([&] {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(cru.db, "SELECT * FROM T", -1, &s, nullptr);
            while (sqlite3_step(s) == SQLITE_ROW)
                for (int c = 0; c < 6; ++c) somaCrua += valorCru(s, c).isNull() ? 0 : 1;
            sqlite3_finalize(s);
        });
    };
    // The loop a C program would write: column values read, no Qt value built.
    const auto baseBytes = [&] {
        return segundos([&] {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(cru.db, "SELECT * FROM T", -1, &s, nullptr);
            while (sqlite3_step(s) == SQLITE_ROW)
                for (int c = 0; c < 6; ++c) {
                    // Text adds its byte length plus its first byte, and any other type adds its
                    // integer value, so every column is actually read without building a Qt value.
                    if (sqlite3_column_type(s, c) == SQLITE_TEXT)
                        somaBytes += sqlite3_column_bytes(s, c) + sqlite3_column_text(s, c)[0];
                    else
                        somaBytes += sqlite3_column_int64(s, c);
                }
            sqlite3_finalize(s);
        });
    };
    comparar("walk", camada, base, 1.3);
    // A mismatch is only printed and never changes the exit status.
    if (soma != somaCrua) std::printf("mismatch: %lld fields against %lld\n", soma, somaCrua);
    comparar("walk against raw column reads (no Qt values built)", camada, baseBytes, 1.3);
    return 0;
}
