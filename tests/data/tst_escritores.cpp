// Two workstations writing the same database at once: each transaction waits its turn through
// the busy timeout, no row is lost, and an edit never lands on a row the editor did not read. The
// test program starts itself twice, as the two workstations.
#include "banco_teste.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <optional>

using namespace painel;

namespace {

const QString ArgumentoEscritor = QStringLiteral("--escritor");
const QString ArgumentoReciclador = QStringLiteral("--reciclador");
const QString ArgumentoEditor = QStringLiteral("--editor");
constexpr int LinhasPorEscritor = 300;
constexpr int Edicoes = 40;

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

// The operators' table of the edit race: every row holds its VALOR as "who:NOME", written by
// whoever gave it that value; VOLTAS counts the recycler's rounds, FIM stops it.
const QString TabelasDaCorrida = QStringLiteral(
    "CREATE TABLE OPERADORES (NOME TEXT(20), VALOR TEXT(30));"
    "CREATE TABLE HISTORICO (NOME TEXT(20), VALOR TEXT(30));"
    "CREATE TABLE VOLTAS (N LONG, FIM LONG);"
    "INSERT INTO VOLTAS VALUES (0, 0);"
    "INSERT INTO OPERADORES VALUES ('ANA', 'R:ANA'), ('BIA', 'R:BIA'), ('CAU', 'R:CAU')");

qint64 lerVoltas(BancoDados& banco, const char* campo) {
    return qint64(banco.abrirRegistros(QStringLiteral("SELECT max(%1) FROM VOLTAS").arg(QLatin1String(campo)))
                      .campo(0)
                      .numero());
}

// Child mode, the other workstation: deletes the last operator and adds a new one, which SQLite
// gives the same rowid, round after round until told to stop. A deleted row is kept in HISTORICO
// with the values it ended with.
int reciclar(const QString& caminho) {
    try {
        BancoDados banco = BancoDados::abrir(caminho);
        for (int volta = 1; lerVoltas(banco, "FIM") == 0; ++volta) {
            Transacao transacao(banco);
            banco.executar(QStringLiteral("INSERT INTO HISTORICO SELECT NOME, VALOR FROM OPERADORES "
                                          "WHERE rowid = (SELECT max(rowid) FROM OPERADORES)"));
            banco.executar(QStringLiteral("DELETE FROM OPERADORES WHERE rowid = (SELECT max(rowid) FROM OPERADORES)"));
            const QString nome = QStringLiteral("R%1").arg(volta);
            banco.executar(QStringLiteral("INSERT INTO OPERADORES VALUES (?, ?)"), {nome, QStringLiteral("R:") + nome});
            banco.executar(QStringLiteral("UPDATE VOLTAS SET N = N + 1"));
            transacao.confirmar();
            QThread::msleep(2);
        }
        return 0;
    } catch (const Erro& e) {
        fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

// Child mode, this workstation: reads the last operator and writes "E:" and the name it read.
// Every other round it first waits for the recycler to replace that row, and then the save must
// be refused; in the other rounds it reads and saves inside one transaction, and must succeed.
int editar(const QString& caminho) {
    try {
        BancoDados banco = BancoDados::abrir(caminho);
        for (int i = 0; i < Edicoes; ++i) {
            const bool esperarTroca = i % 2 == 1;
            std::optional<Transacao> transacao;
            if (!esperarTroca) transacao.emplace(banco);
            Registros r = banco.abrirRegistros(QStringLiteral("OPERADORES"));
            for (int k = 1; k < r.quantidade(); ++k) r.moverProximo();
            const QString nome = r.campo(QStringLiteral("NOME")).texto();
            if (esperarTroca) {
                const qint64 voltas = lerVoltas(banco, "N");
                QElapsedTimer relogio;
                relogio.start();
                while (lerVoltas(banco, "N") == voltas) {
                    if (relogio.hasExpired(30000)) {
                        fprintf(stderr, "the recycler made no round\n");
                        return 1;
                    }
                    QThread::msleep(1);
                }
            }
            const int erro = numeroDoErro([&] {
                r.editar();
                r.definir(QStringLiteral("VALOR"), Valor(QStringLiteral("E:") + nome));
                r.atualizar();
            });
            if (transacao) transacao->confirmar();
            const bool esperado =
                esperarTroca ? erro == erros::DadosAlterados || erro == erros::RegistroExcluido : erro == 0;
            if (!esperado) {
                fprintf(stderr, "round %d, row %s: error %d\n", i, qPrintable(nome), erro);
                return 1;
            }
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

    // One workstation deletes the last operator and adds another, which takes its rowid, while
    // the other edits the row it read: the edit is refused whenever the row was replaced, and no
    // row, kept or deleted, ends with values that were not given to it.
    void edicaoNuncaCaiEmLinhaSubstituida() {
        BancoTeste t(TabelasDaCorrida);
        QProcess reciclador, editor;
        for (auto [processo, modo] : {std::pair{&reciclador, ArgumentoReciclador}, std::pair{&editor, ArgumentoEditor}}) {
            processo->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            processo->start(QCoreApplication::applicationFilePath(), {modo, t.caminho});
        }
        const bool editorTerminou = editor.waitForFinished(120000);
        t.banco.executar(QStringLiteral("UPDATE VOLTAS SET FIM = 1"));
        QVERIFY(reciclador.waitForFinished(120000));
        QVERIFY(editorTerminou);
        for (QProcess* processo : {&reciclador, &editor}) {
            QCOMPARE(processo->exitStatus(), QProcess::NormalExit);
            QCOMPARE(processo->exitCode(), 0);
        }
        Registros linhas = t.banco.abrirRegistros(
            QStringLiteral("SELECT NOME, VALOR FROM OPERADORES UNION ALL SELECT NOME, VALOR FROM HISTORICO"));
        int editadas = 0;
        for (; !linhas.eof(); linhas.moverProximo()) {
            const QString nome = linhas.campo(0).texto(), valor = linhas.campo(1).texto();
            QVERIFY2(valor == QStringLiteral("R:") + nome || valor == QStringLiteral("E:") + nome,
                     qPrintable(nome + QStringLiteral(" = ") + valor));
            editadas += valor.startsWith(QStringLiteral("E:"));
        }
        QVERIFY(editadas > 0);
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
    if (argumentos.size() == 3 && argumentos[1] == ArgumentoReciclador) return reciclar(argumentos[2]);
    if (argumentos.size() == 3 && argumentos[1] == ArgumentoEditor) return editar(argumentos[2]);
    TesteEscritores teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_escritores.moc"
