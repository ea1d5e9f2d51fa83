#include "access/acesso.h"
#include "instalacao_acesso.h"
#include "platform/texto.h"

#include <QtTest>

using namespace painel;
using teste::InstalacaoAcesso;
using teste::LinhaAuditoria;
using teste::ProgramaEncerrado;

namespace {

const QString Incorreto = QStringLiteral("CODIGO INCORRETO");

// ANA may use slot 3, BIA may not; the master password is "mestre"; the menu chose slot 3.
void preparar(InstalacaoAcesso& inst) {
    inst.operador(QStringLiteral(" ANA "), QStringLiteral("1111"), {{QStringLiteral("PROGRAMA3"), Valor(1)}});
    inst.operador(QStringLiteral("BIA"), QStringLiteral("2222"), {{QStringLiteral("PROGRAMA3"), Valor(0)}});
    inst.abrirTabela();
    inst.senhaMaster(QStringLiteral("mestre"));
    inst.estado.ProgramaEscolhido = QStringLiteral("DISCIPLINAS.EXE");
    inst.estado.NumeroPrograma = QStringLiteral("3");
}

// Presses OK; true when the program ended there.
bool tentar(Acesso& acesso, const QString& digitado) {
    try {
        acesso.ok(digitado);
        return false;
    } catch (const ProgramaEncerrado&) {
        return true;
    }
}

QString momento(const QDateTime& relogio) { return relogio.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

}  // namespace

class TesteAuditoria : public QObject {
    Q_OBJECT

private slots:
    void cadaDesfechoEhUmaLinha_data() {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("acao");
        QTest::newRow("entrada") << "1111" << "ANA" << "ENTRADA";
        QTest::newRow("sem permissão") << "2222" << "BIA" << "SEM PERMISSAO";
        QTest::newRow("senha master") << "mestre" << "" << "GERENTE";
        QTest::newRow("código incorreto") << "9999" << "" << "CODIGO INCORRETO";
        QTest::newRow("manutenção ligada") << "48" << "" << "MANUTENCAO";
        QTest::newRow("manutenção desligada") << "QUIBEX" << "" << "MANUTENCAO";
        QTest::newRow("transporte") << "VUKDOR" << "" << "TRANSPORTE";
    }
    // One row per outcome, with the moment, this computer and the chosen module; what was typed
    // is in no field.
    void cadaDesfechoEhUmaLinha() {
        QFETCH(QString, digitado);
        QFETCH(QString, operador);
        QFETCH(QString, acao);
        InstalacaoAcesso inst;
        preparar(inst);
        Acesso acesso(inst.estado, inst.plataforma);
        tentar(acesso, digitado);

        const std::vector<LinhaAuditoria> linhas = inst.auditoria();
        QCOMPARE(linhas.size(), size_t(1));
        QCOMPARE(linhas[0], LinhaAuditoria({momento(inst.plataforma.relogio), operador, QStringLiteral("MICRO01"),
                                            QStringLiteral("DISCIPLINAS.EXE"), acao}));
    }

    // Leaving the form, or pressing OK on nothing, checks no code.
    void semCodigoNaoHaLinha() {
        InstalacaoAcesso inst;
        preparar(inst);
        Acesso acesso(inst.estado, inst.plataforma);
        acesso.ok(QStringLiteral("   "));
        acesso.sair();
        QVERIFY(inst.auditoria().empty());
    }

    void linhaQueNaoSeGravaVaiAoLogDeErros_data() {
        QTest::addColumn<QString>("estrago");
        QTest::addColumn<int>("falhas");  // the two rows, and the two counts of the series when unreadable
        QTest::newRow("sem a tabela") << "DROP TABLE AUDITORIA" << 4;
        QTest::newRow("sem o campo PROGRAMA") << "ALTER TABLE AUDITORIA DROP COLUMN PROGRAMA" << 2;
    }
    // The login goes on: the right code still starts the module, a wrong one still says so; the
    // log names the failure and never the code.
    void linhaQueNaoSeGravaVaiAoLogDeErros() {
        QFETCH(QString, estrago);
        QFETCH(int, falhas);
        InstalacaoAcesso inst;
        preparar(inst);
        inst.banco().executar(estrago);
        Acesso acesso(inst.estado, inst.plataforma);

        QVERIFY(!tentar(acesso, QStringLiteral("9876")));
        QCOMPARE(inst.plataforma.textosMostrados(), QStringList{QStringLiteral("Código incorreto!")});
        QVERIFY(tentar(acesso, QStringLiteral("1111")));
        QCOMPARE(inst.plataforma.processos.size(), size_t(1));

        const QStringList log = texto::lerLinhas(local::Erros);
        QCOMPARE(log.filter(QStringLiteral("AUDITORIA: ")).size(), qsizetype(falhas));
        QVERIFY(!log.join(u'\n').contains(QStringLiteral("9876")));
        QVERIFY(!log.join(u'\n').contains(QStringLiteral("1111")));
    }

    void esperaDobraAteUmMinuto_data() {
        QTest::addColumn<int>("incorretos");
        QTest::addColumn<int>("segundos");
        QTest::newRow("cinco: nenhuma") << 5 << 0;
        QTest::newRow("seis") << 6 << 2;
        QTest::newRow("sete") << 7 << 4;
        QTest::newRow("dez") << 10 << 32;
        QTest::newRow("onze: o máximo") << 11 << 60;
        QTest::newRow("cinquenta") << 50 << 60;
    }
    // After a run of wrong codes on this computer the next attempt is checked only once its wait
    // has passed on the platform's clock; OK meanwhile checks nothing.
    void esperaDobraAteUmMinuto() {
        QFETCH(int, incorretos);
        QFETCH(int, segundos);
        InstalacaoAcesso inst;
        preparar(inst);
        for (int i = 0; i < incorretos; ++i)
            inst.auditar(Incorreto);
        Acesso acesso(inst.estado, inst.plataforma);

        acesso.ok(QStringLiteral("9999"));
        if (segundos == 0) {
            QVERIFY(!acesso.aguardando());
            QCOMPARE(inst.plataforma.textosMostrados(), QStringList{QStringLiteral("Código incorreto!")});
            return;
        }
        QVERIFY(acesso.aguardando());
        QCOMPARE(acesso.legenda(), QStringLiteral("Aguarde %1 segundos").arg(segundos));
        QVERIFY(inst.plataforma.mensagens.empty());

        inst.plataforma.relogio = inst.plataforma.relogio.addMSecs(1000 * segundos - 1500);
        QVERIFY(!acesso.tique());
        QCOMPARE(acesso.legenda(), QStringLiteral("Aguarde 2 segundos"));
        acesso.ok(QStringLiteral("9999"));
        inst.plataforma.relogio = inst.plataforma.relogio.addMSecs(1000);
        QVERIFY(!acesso.tique());
        QCOMPARE(acesso.legenda(), QStringLiteral("Aguarde 1 segundos"));
        QVERIFY(inst.plataforma.mensagens.empty());

        inst.plataforma.relogio = inst.plataforma.relogio.addMSecs(500);
        QVERIFY(acesso.tique());
        acesso.ok(QStringLiteral("9999"));
        QVERIFY(!acesso.aguardando());
        QCOMPARE(acesso.legenda(), QStringLiteral("Código de Acesso"));
        QCOMPARE(inst.plataforma.textosMostrados(), QStringList{QStringLiteral("Código incorreto!")});
        QCOMPARE(inst.auditoria().size(), size_t(incorretos + 1));
    }

    void serieDesteMicroDesdeOUltimoCodigoCerto_data() {
        QTest::addColumn<QStringList>("antes");  // rows "ACAO|minutes ago|computer", oldest first
        QTest::addColumn<bool>("espera");
        const QStringList seis(6, QStringLiteral("CODIGO INCORRETO|1|MICRO01"));
        QTest::newRow("seis deste micro") << seis << true;
        QTest::newRow("seis de outro micro")
            << QStringList(6, QStringLiteral("CODIGO INCORRETO|1|MICRO02")) << false;
        QTest::newRow("de outro micro no meio não conta")
            << QStringList(5, QStringLiteral("CODIGO INCORRETO|1|MICRO01")) + QStringList{"CODIGO INCORRETO|1|MICRO02"}
            << false;
        QTest::newRow("uma fora dos 15 minutos")
            << QStringList{"CODIGO INCORRETO|15|MICRO01"} + QStringList(5, QStringLiteral("CODIGO INCORRETO|1|MICRO01"))
            << false;
        for (const char* certo : {"ENTRADA", "SEM PERMISSAO", "GERENTE"})
            QTest::newRow(qPrintable(QStringLiteral("%1 encerra a série").arg(QLatin1String(certo))))
                << seis + QStringList{QStringLiteral("%1|1|MICRO01").arg(QLatin1String(certo))} << false;
        QTest::newRow("entrada em outro micro não encerra") << seis + QStringList{"ENTRADA|1|MICRO02"} << true;
        QTest::newRow("série nova depois da entrada")
            << QStringList{"CODIGO INCORRETO|3|MICRO01", "ENTRADA|2|MICRO01"} + seis << true;
        // The service codes are known to staff and printed in manuals: no one's secret.
        QTest::newRow("manutenção não encerra") << seis + QStringList{"MANUTENCAO|1|MICRO01"} << true;
        QTest::newRow("transporte não encerra") << seis + QStringList{"TRANSPORTE|1|MICRO01"} << true;
    }
    void serieDesteMicroDesdeOUltimoCodigoCerto() {
        QFETCH(QStringList, antes);
        QFETCH(bool, espera);
        InstalacaoAcesso inst;
        preparar(inst);
        for (const QString& linha : antes) {
            const QStringList partes = linha.split(u'|');
            inst.auditar(partes[0], partes[1].toInt(), partes[2]);
        }
        Acesso acesso(inst.estado, inst.plataforma);
        acesso.ok(QStringLiteral("9999"));
        QCOMPARE(acesso.aguardando(), espera);
    }

    // Rows whose moment is not one this login writes, or lies ahead of the clock, are no part of
    // the series: as text they would compare at random, or count for ever.
    void momentosQueNaoSaoDaSerie() {
        InstalacaoAcesso inst;
        preparar(inst);
        for (int i = 0; i < 6; ++i) {
            inst.auditarEm(QStringLiteral("31/12/2024 19:15:02"), Incorreto);
            inst.auditarEm(QStringLiteral("9999"), Incorreto);
            inst.auditar(Incorreto, -1);
        }
        for (int i = 0; i < 5; ++i)
            inst.auditar(Incorreto);
        Acesso acesso(inst.estado, inst.plataforma);
        acesso.ok(QStringLiteral("9999"));
        QVERIFY(!acesso.aguardando());
        QCOMPARE(inst.plataforma.textosMostrados(), QStringList{QStringLiteral("Código incorreto!")});

        // The row just written is the sixth of the series, at the very moment of the clock.
        Acesso outra(inst.estado, inst.plataforma);
        outra.ok(QStringLiteral("9999"));
        QVERIFY(outra.aguardando());
    }

    // The right code after the wait ends the series: the next login of this computer does not wait.
    void codigoCertoDepoisDaEsperaEncerraASerie() {
        InstalacaoAcesso inst;
        preparar(inst);
        for (int i = 0; i < 8; ++i)
            inst.auditar(Incorreto);
        Acesso acesso(inst.estado, inst.plataforma);
        acesso.ok(QStringLiteral("2222"));
        QVERIFY(acesso.aguardando());
        inst.plataforma.relogio = inst.plataforma.relogio.addSecs(8);
        QVERIFY(acesso.tique());
        acesso.ok(QStringLiteral("2222"));
        QCOMPARE(inst.plataforma.textosMostrados(), QStringList{QStringLiteral("Você não tem acesso a este módulo!")});

        Acesso outra(inst.estado, inst.plataforma);
        outra.ok(QStringLiteral("9999"));
        QVERIFY(!outra.aguardando());
    }

    // A clock set back during the wait does not stretch it past the longest wait.
    void relogioAtrasadoNaoAlongaAEspera() {
        InstalacaoAcesso inst;
        preparar(inst);
        for (int i = 0; i < 6; ++i)
            inst.auditar(Incorreto);
        Acesso acesso(inst.estado, inst.plataforma);
        acesso.ok(QStringLiteral("9999"));
        inst.plataforma.relogio = inst.plataforma.relogio.addSecs(-3600);
        QVERIFY(!acesso.tique());
        QCOMPARE(acesso.legenda(), QStringLiteral("Aguarde 60 segundos"));
        inst.plataforma.relogio = inst.plataforma.relogio.addSecs(60);
        QVERIFY(acesso.tique());
    }
};

QTEST_GUILESS_MAIN(TesteAuditoria)
#include "tst_auditoria.moc"
