// Eight workstations on one installation at once (painel-estacao-estresse, one process each) for
// a fixed time, PAINEL_ESTRESSE_SEGUNDOS (10 by default), with the databases in files and on a
// server; then 32 on the server. Afterwards every database must be sound (SQLite's integrity check;
// on the server every table read whole), every operator row must hold exactly what one save
// reported as done wrote, the operators each workstation says it created must be the ones stored, the parameters
// and the school record must hold one whole save, and no operation may have waited past the
// lock limit. Prints the operations per second and the slowest wait.
#include "../startup/instalacao_demo.h"
#include "relatorio_estacao.h"
#include "access/chave_codigos.h"
#include "data/banco_dados.h"
#include "data/servidor.h"
#include "platform/caminhos.h"
#include "servidor/mudanca.h"
#include "servidor_teste.h"
#include "startup/registro_escola.h"

#include <QDirIterator>
#include <QProcess>
#include <QtTest>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <set>

using namespace painel;
using namespace painel::teste;

namespace {

// A save waits at most 10 s for another workstation's lock; the rest is room for eight
// processes sharing two cores (and a sanitizer's slowdown).
constexpr qint64 EsperaMaximaMs = 10'000 + 15'000;

}  // namespace

class TesteOitoEstacoes : public QObject {
    Q_OBJECT

    QString estacao_ = qEnvironmentVariable("PAINEL_ESTACAO");

    std::unique_ptr<QProcess> iniciar(const InstalacaoDemo& inst, int numero, int segundos, const QString& relatorio) {
        auto processo = std::make_unique<QProcess>();
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        // D: holds the parameters' backup folder.
        const QString unidadeD = inst.raiz.filePath(QStringLiteral("d"));
        QDir().mkpath(unidadeD);
        ambiente.insert(QStringLiteral("ELOVIA_UNIDADES"), QStringLiteral("C=%1;D=%2").arg(inst.unidadeC, unidadeD));
        ambiente.insert(QStringLiteral("PAINEL_ARGON2_RAPIDO"), QStringLiteral("1"));
        processo->setProcessEnvironment(ambiente);
        processo->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processo->start(estacao_, {QString::number(numero), QString::number(segundos), relatorio});
        return processo;
    }

    // Every table of every database read whole, each field of each row.
    static void lerTudo(const QString& caminho) {
        BancoDados banco = BancoDados::abrir(caminho);
        for (const DefinicaoTabela& tabela : banco.tabelas()) {
            Registros r = banco.abrirRegistros(tabela.nome);
            if (r.quantidade() == 0) continue;
            for (r.moverPrimeiro(); !r.eof(); r.moverProximo())
                for (int i = 0; i < r.numeroCampos(); ++i) r.campo(i);
        }
    }

private slots:
    void estacoesNumaInstalacao_data() {
        QTest::addColumn<bool>("noServidor");
        QTest::addColumn<int>("Estacoes");
        QTest::newRow("8 em arquivos") << false << 8;
        QTest::newRow("8 no servidor") << true << 8;
        QTest::newRow("32 no servidor") << true << 32;
    }
    void estacoesNumaInstalacao() {
        QFETCH(bool, noServidor);
        QFETCH(int, Estacoes);
        QVERIFY2(QFileInfo(estacao_).isExecutable(), "PAINEL_ESTACAO must name the workstation program");
        const int segundos = qEnvironmentVariableIsSet("PAINEL_ESTRESSE_SEGUNDOS")
                                 ? qEnvironmentVariableIntValue("PAINEL_ESTRESSE_SEGUNDOS")
                                 : 10;
        definirServidor(std::nullopt);  // the rows before may have left the start-up's server set
        std::unique_ptr<teste::BancoServidorTeste> bancoServidor;
        if (noServidor) {
            const auto uri = teste::uriServidorTeste();
            if (!uri) QSKIP("no test server (PAINEL_TESTE_SERVIDOR): run through ctest");
            bancoServidor = std::make_unique<teste::BancoServidorTeste>(*uri);
        }
        InstalacaoDemo inst(2024);
        if (bancoServidor) {
            servidor::PedidoMudanca pedido;
            pedido.pasta = inst.unidadeC + QStringLiteral("/ELOVIA3");
            pedido.uri = bancoServidor->uri();
            const auto mudanca = servidor::mudarParaServidor(pedido);
            QVERIFY2(mudanca.saida == servidor::Mudado, qPrintable(mudanca.motivo));
        }
        QTemporaryDir relatorios;

        const QString preparo = relatorios.filePath(QStringLiteral("0"));
        auto preparacao = iniciar(inst, 0, 0, preparo);
        QVERIFY(preparacao->waitForFinished(300'000));
        QCOMPARE(preparacao->exitCode(), 0);
        const Relatorio inicial(preparo);
        QVERIFY2(inicial.recusas.isEmpty(), qPrintable(inicial.recusas.join(u'\n')));
        QCOMPARE(inicial.feitos.at(QStringLiteral("operador")).size(), 3);

        PartidaDemo antes(2024);
        antes.executar();
        QVERIFY(antes.menuMostrado());
        const QString operacoes = antes.estado.caminhoOperacoes();
        const QList<Linha> parametrosAntes = consultarBanco(operacoes, QStringLiteral("SELECT * FROM CONFIGURACAO ORDER BY rowid"));
        QCOMPARE(parametrosAntes.size(), 135);
        const auto escolaAntes = antes.estado.ConfigInicio;

        QElapsedTimer relogio;
        relogio.start();
        std::vector<std::unique_ptr<QProcess>> processos;
        for (int n = 1; n <= Estacoes; ++n)
            processos.push_back(iniciar(inst, n, segundos, relatorios.filePath(QString::number(n))));
        for (auto& p : processos) {
            // A workstation still running well past its time is one that hung.
            const bool terminou = p->waitForFinished(int(segundos + 120) * 1000);
            if (!terminou)
                p->kill();
            QVERIFY2(terminou, "a workstation hung");
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
        }
        const double decorrido = relogio.elapsed() / 1000.0;

        // Every database of the installation is sound.
        int verificados = 0;
        if (noServidor) {
            for (const QString& banco : bancosNoServidor(*servidorAtual())) {
                lerTudo(banco);
                ++verificados;
            }
        } else {
            QDirIterator bancos(inst.unidadeC, {QStringLiteral("*.MDB")}, QDir::Files, QDirIterator::Subdirectories);
            while (bancos.hasNext()) {
                const QString banco = bancos.next();
                const QList<Linha> resultado = consultar(banco, "PRAGMA integrity_check");
                QVERIFY2(resultado.size() == 1 && resultado[0].begin()->second == QLatin1String("ok"), qPrintable(banco));
                ++verificados;
            }
        }
        QVERIFY(verificados >= 4);

        std::vector<Relatorio> relatorio;
        qint64 totalOperacoes = 0, maiorEspera = 0;
        std::map<QString, QStringList> feitos;
        int recusas = 0;
        for (int n = 1; n <= Estacoes; ++n) {
            relatorio.emplace_back(relatorios.filePath(QString::number(n)));
            const Relatorio& r = relatorio.back();
            QVERIFY2(r.operacoes > 0, "a workstation left no figures");
            totalOperacoes += r.operacoes;
            maiorEspera = std::max(maiorEspera, r.maiorEspera);
            recusas += int(r.recusas.size());
            for (const QString& recusa : r.recusas)
                qInfo("workstation %d refused: %s", n, qPrintable(recusa));
            for (const auto& [tipo, lista] : r.feitos)
                feitos[tipo] += lista;
        }
        qInfo("%s: %d workstations, %.1f s: %lld operations, %.1f per second, slowest %lld ms, %d refused", noServidor ? "server" : "files", Estacoes,
              decorrido, totalOperacoes, totalOperacoes / decorrido, maiorEspera, recusas);
        QVERIFY2(maiorEspera <= EsperaMaximaMs, qPrintable(QStringLiteral("slowest wait %1 ms").arg(maiorEspera)));
        for (const char* tipo : {"operador", "comum", "parametros", "escola", "login"})
            QVERIFY2(!feitos[QLatin1String(tipo)].isEmpty(), tipo);

        // Operators: each created row is stored with the rights it was saved with, and no other
        // S row exists; COMUM holds one whole save, code and rights together.
        const Operadores operadores(operacoes);
        const auto& porNome = operadores.porNome;
        const auto& referencia = operadores.referencia;
        QCOMPARE(referencia.size(), size_t(2));
        QVERIFY(referencia.at(QStringLiteral("TUDO")) != referencia.at(QStringLiteral("NADA")));
        std::set<QString> criados;
        for (const QString& feito : feitos[QStringLiteral("operador")]) {
            const QString nome = feito.section(u' ', 0, 0);
            criados.insert(nome);
            QVERIFY2(porNome.count(nome) == 1, qPrintable(nome));
            QVERIFY2(direitos(porNome.at(nome)) == referencia.at(feito.section(u' ', 1)), qPrintable(nome));
        }
        int linhasS = 0;
        for (const auto& [nome, linha] : porNome)
            if (nome.startsWith(u'S')) {
                ++linhasS;
                QVERIFY2(criados.count(nome) == 1, qPrintable(QStringLiteral("stored but never reported: ") + nome));
            }
        QCOMPARE(size_t(linhasS), criados.size());

        BancoDados banco = BancoDados::abrir(antes.estado.caminhoOperacoes());
        const auto chave = ChaveCodigos::ler(banco);
        QVERIFY(chave.has_value());
        QStringList escritos = feitos[QStringLiteral("comum")];
        escritos << QStringLiteral("COMUM TUDO");  // the preparation's save
        QVERIFY2(!operadores.gravacaoDoComum(*chave, escritos).isEmpty(),
                 "COMUM holds a code and rights that no save wrote together");

        // Parameters: 135 records, the two marked ones from the same save, the rest untouched.
        const QList<Linha> parametros = consultarBanco(operacoes, QStringLiteral("SELECT * FROM CONFIGURACAO ORDER BY rowid"));
        QCOMPARE(parametros.size(), 135);
        const auto valor = [&](int numero) { return parametros[numero - 1].at(QStringLiteral("OPCAO")); };
        QCOMPARE(valor(20), valor(10));
        QVERIFY2(feitos[QStringLiteral("parametros")].contains(valor(10)), qPrintable(valor(10)));
        for (int numero = 1; numero <= 135; ++numero)
            if (numero != 10 && numero != 20)
                QVERIFY2(parametros[numero - 1] == parametrosAntes[numero - 1], qPrintable(QString::number(numero)));

        // The school record: the name one save wrote, the other entries as before.
        PartidaDemo depois(2024);
        depois.executar();
        QVERIFY(depois.menuMostrado());
        QVERIFY2(feitos[QStringLiteral("escola")].contains(depois.estado.ConfigInicio[1]),
                 qPrintable(depois.estado.ConfigInicio[1]));
        for (int i = 2; i <= 13; ++i)
            QCOMPARE(depois.estado.ConfigInicio[i], escolaAntes[i]);
    }
};

QTEST_GUILESS_MAIN(TesteOitoEstacoes)
#include "tst_oito_estacoes.moc"
