// The once-per-school upgrade that gives every extra-expense table its auto-numbered ID, on a main
// database whose DESPESASEXTRAS tables for every year from 2000 hold 50,000 rows each, against a
// bare SQLite copy of the same tables (CREATE TABLE ... AS SELECT) in the same run.
#include "medicao.h"
#include "platform/caminhos.h"
#include "startup/atualizacoes.h"
#include "startup/estado.h"

#include <QDate>
#include <QDir>
#include <QFile>

using namespace medicao;

namespace {

constexpr int LinhasPorTabela = 50000;

// Two fixed tables plus one per year from 2000 on, so a current year Y gives 2 + (Y − 1999)
// tables.
QStringList tabelas(int ano) {
    QStringList nomes{QStringLiteral("DESPESASEXTRAS"), QStringLiteral("DESPESASEXTRASCEJA")};
    for (int a = 2000; a <= ano; ++a)
        nomes << QStringLiteral("DESPESASEXTRAS%1").arg(a);
    return nomes;
}

// Every table gets the same four columns and 50,000 generated rows, with MATRICULA zero-padded to
// six digits.
void preencherPrincipal(const QString& caminho, const QStringList& nomes) {
    painel::BancoDados banco = painel::BancoDados::criar(caminho);
    for (const QString& nome : nomes) {
        banco.executar(QStringLiteral("CREATE TABLE %1 (MATRICULA TEXT(6), DESCRICAO TEXT(50), VALOR DOUBLE, "
                                      "MES TEXT(7))").arg(nome));
        banco.executar(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                      "INSERT INTO %1 SELECT printf('%06d', i), 'despesa extra ' || i, i * 0.5, "
                                      "'03/2024' FROM n").arg(nome),
                       {painel::Valor(LinhasPorTabela)});
    }
}

}  // namespace

int main() {
    QTemporaryDir pasta;
    // The year comes from today's date, so the table count grows each year, and the same year is
    // passed to atualizarCamposID.
    const int ano = QDate::currentDate().year();
    const QStringList nomes = tabelas(ano);
    const QString escola = pasta.filePath(QStringLiteral("ELOVIA3/ESCOLA1"));
    QDir().mkpath(escola);
    const QString original = pasta.filePath(QStringLiteral("original.db"));
    preencherPrincipal(original, nomes);
    std::printf("%lld tables of %d rows\n", qlonglong(nomes.size()), LinhasPorTabela);

    painel::caminhos::definirUnidades(QStringLiteral("C=") + pasta.path());
    painel::Estado estado;
    estado.CaminhoBase = QStringLiteral("C:\\");
    estado.ConfigInicio[14] = QStringLiteral("ESCOLA1");
    const QString principal = escola + QStringLiteral("/ARQUIVO.MDB");

    // The upgrade changes the tables, so each run copies the untouched original back first; the
    // copying is not timed.
    auto novaCopia = [&] {
        QFile::remove(principal);
        QFile::copy(original, principal);
    };
    comparar(
        "ID upgrade",
        [&] {
            novaCopia();
            return segundos([&] { painel::atualizarCamposID(estado, ano); });
        },
        [&] {
            novaCopia();
            // The raw connection is opened outside the timed part, so only the CREATE TABLE ... AS
            // SELECT copies are measured.
            Cru cru(principal);
            return segundos([&] {
                for (const QString& nome : nomes)
                    cru.executar(QStringLiteral("CREATE TABLE %1_COPIA AS SELECT * FROM %1").arg(nome).toUtf8().constData());
            });
        },
        1.5);
    return 0;
}
