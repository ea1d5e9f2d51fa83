// The operator manager's activation (both lists filled from the operations database) with 1,000
// operators and 50 entities, against a bare SQLite read of the same rows in the same run.
#include "../tests/operators/instalacao_gerente.h"
#include "medicao.h"

#include <QCoreApplication>

using namespace painel;

namespace {

constexpr int Operadores = 1000;
constexpr int Entidades = 50;
constexpr int Rodadas = 41;

// Both lists as bare SQLite gives them, on a connection held open as the program holds its own.
QStringList leituraDireta(medicao::Cru& cru) {
    QStringList nomes;
    for (const char* sql : {"SELECT OPERADOR FROM ACESSO ORDER BY rowid", "SELECT NOMES FROM ENTIDADES ORDER BY SEQUENCIA"}) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(cru.db, sql, -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            nomes << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    return nomes;
}

// Milliseconds, the median of `Rodadas` runs: one activation takes about a millisecond.
double mediana(const std::function<void()>& acao) {
    std::vector<double> tempos;
    for (int i = 0; i < Rodadas; ++i)
        tempos.push_back(medicao::segundos(acao) * 1e3);
    return medicao::mediana(tempos);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList entidades;
    for (int i = 1; i <= Entidades; ++i)
        entidades << QStringLiteral("ENTIDADE %1").arg(i);
    teste::InstalacaoGerente inst(entidades);
    {
        Transacao transacao(inst.banco());
        for (int i = 1; i <= Operadores; ++i)
            inst.banco().executar(QStringLiteral("INSERT INTO ACESSO (OPERADOR, ACESSO) VALUES (?, '')"),
                                  {Valor(QStringLiteral("OPERADOR %1").arg(i))});
        transacao.confirmar();
    }
    medicao::Cru cru(caminhos::paraHost(inst.estado.caminhoOperacoes()));
    auto gerente = inst.abrirGerente();
    if (gerente->operadores().size() != Operadores || gerente->entidades().size() != size_t(Entidades) ||
        leituraDireta(cru).size() != Operadores + Entidades) {
        std::fprintf(stderr, "listas incompletas\n");
        return 1;
    }

    const double direta = mediana([&] { leituraDireta(cru); });
    const double ativacao = mediana([&] { gerente->ativar(); });
    std::printf("ativação do gerente (%d operadores, %d entidades): %.3f ms\n", Operadores, Entidades, ativacao);
    std::printf("leitura direta das mesmas linhas (SQLite):        %.3f ms\n", direta);
    std::printf("razão: %.2f\n", ativacao / direta);
    return 0;
}
