// Two workstations on one operators' table: the manager here holds an operator that the other
// workstation deletes and replaces with a new one, which SQLite stores under the same rowid.
#include "instalacao_gerente.h"

#include <QtTest>

using namespace painel;
using namespace painel::teste;

class TesteGerenteConcorrente : public QObject {
    Q_OBJECT

private slots:
    // Saving the loaded operator must not touch the new one: the refused save says so, writes
    // nothing and keeps the window.
    void gravarOperadorSubstituidoEmOutroComputador() {
        InstalacaoGerente inst;
        inst.operador(QStringLiteral("ANA"), QStringLiteral("1111"), InstalacaoGerente::semDireitos());
        inst.operador(QStringLiteral("CARLA"), QStringLiteral("3333"), InstalacaoGerente::semDireitos());
        auto gerente = inst.abrirGerente();
        selecionar(*gerente, QStringLiteral("CARLA"));

        BancoDados outro = BancoDados::abrir(inst.estado.caminhoOperacoes());
        outro.executar(QStringLiteral("DELETE FROM ACESSO WHERE OPERADOR = 'CARLA'"));
        outro.executar(QStringLiteral("INSERT INTO ACESSO (OPERADOR, ACESSO, PROGRAMA1) VALUES ('DIANA', 'x', 1)"));
        const std::vector<Campos> antes = inst.linhas();

        gerente->marcarTudo();
        gerente->gravar();

        QCOMPARE(inst.plataforma.mensagens.size(), size_t(1));
        QVERIFY2(inst.plataforma.mensagens[0].texto.endsWith(QStringLiteral("NADA FOI GRAVADO.")),
                 qPrintable(inst.plataforma.mensagens[0].texto));
        QVERIFY(inst.plataforma.modais.isEmpty());
        QVERIFY(inst.linhas() == antes);
        QCOMPARE(inst.linha(QStringLiteral("DIANA")).at(QStringLiteral("PROGRAMA1")), Valor(1));
    }
};

QTEST_GUILESS_MAIN(TesteGerenteConcorrente)
#include "tst_gerente_concorrente.moc"
