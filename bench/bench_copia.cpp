// Copying a 200,000-row table into another file with copiarTabela, against a bare
// INSERT INTO ... SELECT over ATTACH.
#include "medicao.h"

#include <QCoreApplication>
#include <QFile>

using namespace medicao;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    const QString origem = pasta.filePath(QStringLiteral("ORIGEM.MDB"));
    const QString destino = pasta.filePath(QStringLiteral("DESTINO.MDB"));
    preencher(origem);
    painel::BancoDados banco = painel::BancoDados::abrir(origem);

    // Deletes the destination and creates an empty database there, closing it so the copy opens it
    // itself; this runs before the timer starts.
    const auto destinoVazio = [&] {
        QFile::remove(destino);
        painel::BancoDados::criar(destino).fechar();
    };
    const auto camada = [&] {
        destinoVazio();
        return segundos([&] { banco.copiarTabela(QStringLiteral("T"), destino); });
    };
    Cru cru(origem);  // long-lived, as the layer's connection is
    const auto base = [&] {
        destinoVazio();
        // The timed baseline includes preparing the ATTACH, creating the table with the same
        // columns, the copy in one immediate transaction, and the DETACH that lets the next round
        // attach the name again.
        return segundos([&] {
            sqlite3_stmt* anexar = nullptr;
            sqlite3_prepare_v2(cru.db, "ATTACH ? AS destino", -1, &anexar, nullptr);
            const QByteArray nome = destino.toUtf8();
            sqlite3_bind_text(anexar, 1, nome.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(anexar);
            sqlite3_finalize(anexar);
            cru.executar("BEGIN IMMEDIATE; "
                         "CREATE TABLE destino.T (CODIGO LONG, NOME TEXT(40), VALOR DOUBLE, DATA DATETIME, "
                         "NIVEL SHORT, OBS LONGTEXT); "
                         "INSERT INTO destino.T SELECT * FROM main.T; COMMIT; DETACH destino");
        });
    };
    comparar("copy table", camada, base, 1.2);
    return 0;
}
