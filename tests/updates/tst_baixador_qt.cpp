/*
 * Runs BaixadorQt against the Python http.server of ServidorHttp on loopback. The server is
 * started once in initTestCase and shared by every slot, so the request list of pedidos grows
 * across slots. Table-driven slots cover whole files, the exact size limit, redirects, missing
 * files, cut-off and silent responses. Other slots cover the minimum-rate rule, the list's
 * deadline and the user's cancel, a refused connection and a file: address.
 */
#include "servidor_http.h"
#include "updates/baixador_qt.h"

#include <QBuffer>
#include <QTcpServer>
#include <QtTest>

using namespace painel;
using namespace std::chrono_literals;

// The real downloader against Python's http.server on loopback.
class TstBaixadorQt : public QObject {
    Q_OBJECT

    teste::ServidorHttp servidor;
    // 100000 'a' plus "fim" makes 100003 bytes; respostas_data uses that size as its exact limit.
    // grande is 4 << 20 = 4194304 bytes.
    const QByteArray conteudo = QByteArray(100000, 'a') + "fim";
    const QByteArray grande = QByteArray(4 << 20, 'g');

    // A limit of 1 << 30 bytes and no progress callback, so that only the timing rules under test
    // can stop the download.
    ResultadoDownload baixar(BaixadorQt& baixador, const QString& caminho, QBuffer& destino) {
        destino.open(QIODevice::WriteOnly);
        return baixador.baixar(servidor.endereco(caminho), destino, 1 << 30, {});
    }

private slots:
    // The files are written before the server starts and are served from its temporary folder;
    // without python3, this slot fails.
    void initTestCase() {
        servidor.servir("arquivo.bin", conteudo);
        servidor.servir("grande.bin", grande);
        if (!servidor.iniciar())
            QFAIL("python3 -m http.server could not start on 127.0.0.1");
    }

    void respostas_data() {
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<qint64>("limite");
        QTest::addColumn<bool>("completo");
        QTest::addColumn<QString>("falha");  // a piece of the reason

        QTest::newRow("arquivo inteiro") << "arquivo.bin" << qint64(1 << 20) << true << "";
        // The limit is inclusive: 100003 equals the file's size and completes, while 100002 on the
        // next row fails with "limite".
        QTest::newRow("no limite exato") << "arquivo.bin" << qint64(100003) << true << "";
        QTest::newRow("redirecionamento seguido") << "_redir/arquivo.bin" << qint64(1 << 20) << true << "";
        QTest::newRow("acima do limite") << "arquivo.bin" << qint64(100002) << false << "limite";
        // An empty piece of reason always matches contains, so these rows check only completo and
        // whether falha is empty.
        QTest::newRow("não existe") << "nada.bin" << qint64(1 << 20) << false << "";
        QTest::newRow("redirecionamento em laço") << "_laco" << qint64(1 << 20) << false << "";
        QTest::newRow("servidor para no meio") << "_cortado/arquivo.bin" << qint64(1 << 20) << false << "";
        // "_mudo" holds the connection for 30 s without answering; the reason must say that no
        // data arrived.
        QTest::newRow("nenhum dado chega") << "_mudo" << qint64(1 << 20) << false << "nenhum dado";
    }

    void respostas() {
        QFETCH(QString, caminho);
        QFETCH(qint64, limite);
        QFETCH(bool, completo);
        QFETCH(QString, falha);
        BaixadorQt baixador(500ms);
        QBuffer destino;
        destino.open(QIODevice::WriteOnly);
        qint64 ultimoRecebido = -1;

        const ResultadoDownload r = baixador.baixar(servidor.endereco(caminho), destino, limite,
                                                    [&](qint64 recebidos, qint64) { ultimoRecebido = recebidos; });

        QCOMPARE(r.completo, completo);
        // falha is empty exactly when the file is complete.
        QCOMPARE(r.falha.isEmpty(), completo);
        QVERIFY2(r.falha.contains(falha), qPrintable(r.falha));
        if (completo) {
            QCOMPARE(destino.data(), conteudo);
            // The progress callback's last count must be the whole file, 100003 bytes.
            QCOMPARE(ultimoRecebido, conteudo.size());
        }
    }

    void taxaMinima_data() {
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<bool>("completo");
        QTest::newRow("um byte por segundo") << "_lento" << false;
        QTest::newRow("alguns MB depressa") << "grande.bin" << true;
    }
    // A server that trickles must not hold the menu: below the minimum average rate once the first
    // moments are over, the file is given up, and only the file: the list goes on.
    void taxaMinima() {
        QFETCH(QString, caminho);
        QFETCH(bool, completo);
        // "_lento" trickles 1 byte a second for 60 s. The rate rule must give it up within 3 s of
        // wall time, while the 4 MiB of grande.bin pass under the same rule.
        BaixadorQt baixador(5s, 300ms, BaixadorQt::TaxaMinimaPadrao);
        QBuffer destino;
        QElapsedTimer relogio;
        relogio.start();

        const ResultadoDownload r = baixar(baixador, caminho, destino);

        QCOMPARE(r.completo, completo);
        // A slow file fails alone: pararLista stays false, so later files of the list are still
        // fetched.
        QVERIFY(!r.pararLista);
        QVERIFY(relogio.elapsed() < 3000);
        if (completo)
            QCOMPARE(destino.data().size(), grande.size());
        else
            QVERIFY2(r.falha.startsWith(QStringLiteral("servidor lento demais: ")) && r.falha.endsWith(" s"),
                     qPrintable(r.falha));
    }

    void paradaDaLista_data() {
        QTest::addColumn<bool>("cancelar");
        QTest::addColumn<QString>("falha");
        QTest::newRow("prazo da lista") << false << "tempo limite da lista de downloads esgotado";
        QTest::newRow("cancelar") << true << "cancelado pelo usuário";
    }
    // The list's deadline and the user's cancel abandon the download under way and every later one
    // of the list, without asking the server; the next list fetches again.
    void paradaDaLista() {
        QFETCH(bool, cancelar);
        QFETCH(QString, falha);
        BaixadorQt baixador(5s);  // the rate rule would wait 30 s: only the list stops this one
        // The list's deadline is 300 ms in the deadline row. It is 1 h in the cancel row, so only
        // the timer's cancel at 300 ms can stop that download.
        baixador.iniciarLista(QDeadlineTimer(cancelar ? 1h : 300ms));
        if (cancelar)
            QTimer::singleShot(300ms, this, [&] { baixador.cancelar(); });
        QBuffer lento;
        QElapsedTimer relogio;
        relogio.start();

        const ResultadoDownload r = baixar(baixador, "_lento", lento);

        QVERIFY(!r.completo);
        QVERIFY(r.pararLista);
        QCOMPARE(r.falha, falha);
        QVERIFY(relogio.elapsed() < 3000);

        // The request count is taken before the second call; the same count afterwards shows that
        // the stopped list sent nothing for arquivo.bin.
        const qsizetype pedidos = servidor.pedidos().size();
        QBuffer seguinte;
        const ResultadoDownload depois = baixar(baixador, "arquivo.bin", seguinte);
        QVERIFY(!depois.completo);
        QVERIFY(depois.pararLista);
        QCOMPARE(depois.falha, falha);
        QCOMPARE(servidor.pedidos().size(), pedidos);

        // A new list with no deadline clears the stop, and the same downloader completes again.
        baixador.iniciarLista(QDeadlineTimer(QDeadlineTimer::Forever));
        QBuffer outraLista;
        QVERIFY(baixar(baixador, "arquivo.bin", outraLista).completo);
    }

    void servidorQueRecusa() {
        // The port is taken free, then closed, so nothing listens on it and the connection is
        // refused.
        QTcpServer livre;
        QVERIFY(livre.listen(QHostAddress::LocalHost));
        const quint16 porta = livre.serverPort();
        livre.close();
        BaixadorQt baixador;
        QBuffer destino;
        destino.open(QIODevice::WriteOnly);
        const ResultadoDownload r =
            baixador.baixar(QStringLiteral("http://127.0.0.1:%1/arquivo.bin").arg(porta), destino, 1000, {});
        QVERIFY(!r.completo);
        QVERIFY(!r.falha.isEmpty());
    }

    // Only HTTP and HTTPS are fetched: a file address would copy any local file.
    void outrosEsquemasRecusados() {
        BaixadorQt baixador;
        QBuffer destino;
        destino.open(QIODevice::WriteOnly);
        const ResultadoDownload r = baixador.baixar(QStringLiteral("file:///etc/hostname"), destino, 1000, {});
        QVERIFY(!r.completo);
        // An empty destination shows that no bytes of the local file were copied.
        QVERIFY(destino.data().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstBaixadorQt)
#include "tst_baixador_qt.moc"
