// Appending an auto-increment field to a 200,000-row table (the existing rows numbered), against
// a bare CREATE TABLE ... AS SELECT of the same table.
#include "medicao.h"

#include <QCoreApplication>
#include <QFile>

using namespace medicao;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    const QString modelo = pasta.filePath(QStringLiteral("MODELO.MDB"));
    const QString trabalho = pasta.filePath(QStringLiteral("ARQUIVO.MDB"));
    preencher(modelo);
    const auto copiaNova = [&] {
        QFile::remove(trabalho);
        QFile::copy(modelo, trabalho);
    };

    const auto camada = [&] {
        copiaNova();
        painel::BancoDados banco = painel::BancoDados::abrir(trabalho);
        return segundos([&] {
            banco.acrescentarCampo(QStringLiteral("T"), {QStringLiteral("ID"), painel::TipoCampo::Longo, 4,
                                                         painel::AtributoAutoIncremento, false});
        });
    };
    const auto base = [&] {
        copiaNova();
        Cru cru(trabalho);
        return segundos([&] { cru.executar("CREATE TABLE T2 AS SELECT * FROM T"); });
    };
    comparar("append counter", camada, base, 1.5);
    // The floor of numbering in place under a rollback journal: every page is journaled and most
    // pages split as each row grows by one value.
    const auto noLugar = [&] {
        copiaNova();
        Cru cru(trabalho);
        return segundos([&] {
            cru.executar("BEGIN IMMEDIATE; ALTER TABLE T ADD COLUMN ID COUNTER; UPDATE T SET ID = rowid; COMMIT");
        });
    };
    comparar("append counter against bare ALTER TABLE + UPDATE", camada, noLugar, 1.5);
    return 0;
}
