// Two workstations writing the same database at once: each transaction waits its turn through
// the busy timeout, and no row is lost. The test program starts itself twice as a writer.
#include "banco_teste.h"

#include <QCoreApplication>
#include <QProcess>

using namespace painel;

namespace {

const QString ArgumentoEscritor = QStringLiteral("--escritor");
constexpr int LinhasPorEscritor = 300;

// Child mode: inserts its rows, one transaction each, through a record set and plain SQL in turn.
int escrever(const QString& caminho, const QString& nome) {
    try {
        BancoDados banco = BancoDados::abrir(caminho);
        Registros linhas = banco.abrirRegistros(QStringLiteral("LINHAS"));
        for (int i = 0; i < LinhasPorEscritor; ++i) {
            Transacao transacao(banco);
            if (i % 2) {
                banco.executar(QStringLiteral("INSERT INTO LINHAS (ESCRITOR, N) VALUES (?, ?)"), {nome, i});
            } else {
                linhas.adicionarNovo();
                linhas.definir(QStringLiteral("ESCRITOR"), nome);
                linhas.definir(QStringLiteral("N"), i);
                linhas.atualizar();
            }
            transacao.confirmar();
        }
        return 0;
    } catch (const Erro& e) {
        fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

}  // namespace

class TesteEscritores : public QObject {
    Q_OBJECT
private slots:
    void doisProcessosSemPerda() {
        BancoTeste t;
        t.banco.criarTabela({QStringLiteral("LINHAS"), false,
                             {{QStringLiteral("ID"), TipoCampo::Longo, 4, AtributoAutoIncremento, false},
                              {QStringLiteral("ESCRITOR"), TipoCampo::Texto, 10, 0, false},
                              {QStringLiteral("N"), TipoCampo::Longo, 4, 0, false}}});
        QProcess a, b;
        for (auto [processo, nome] : {std::pair{&a, "A"}, std::pair{&b, "B"}}) {
            processo->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            processo->start(QCoreApplication::applicationFilePath(), {ArgumentoEscritor, t.caminho, QString::fromLatin1(nome)});
        }
        for (QProcess* processo : {&a, &b}) {
            QVERIFY(processo->waitForFinished(120000));
            QCOMPARE(processo->exitStatus(), QProcess::NormalExit);
            QCOMPARE(processo->exitCode(), 0);
        }
        Registros r = t.banco.abrirRegistros(
            QStringLiteral("SELECT count(*), count(DISTINCT ID), min(ID), max(ID), count(DISTINCT ESCRITOR || '-' || N) "
                           "FROM LINHAS"));
        for (int i : {0, 1, 4}) QVERIFY(r.campo(i) == Valor(2 * LinhasPorEscritor));
        QVERIFY(r.campo(2) == Valor(1));
        QVERIFY(r.campo(3) == Valor(2 * LinhasPorEscritor));
    }

    void transacaoDesfeitaSemConfirmar() {
        BancoTeste t(QStringLiteral("CREATE TABLE T (A LONG)"));
        {
            Transacao transacao(t.banco);
            t.banco.executar(QStringLiteral("INSERT INTO T VALUES (1)"));
        }
        {
            Transacao transacao(t.banco);
            t.banco.executar(QStringLiteral("INSERT INTO T VALUES (2)"));
            transacao.confirmar();
        }
        Registros r = t.banco.abrirRegistros(QStringLiteral("T"));
        QCOMPARE(r.quantidade(), 1);
        QVERIFY(r.campo(0) == Valor(2));
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList argumentos = app.arguments();
    if (argumentos.size() == 4 && argumentos[1] == ArgumentoEscritor) return escrever(argumentos[2], argumentos[3]);
    TesteEscritores teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_escritores.moc"
