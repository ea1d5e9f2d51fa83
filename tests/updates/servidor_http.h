#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

namespace painel::teste {

// Python's own http.server, with a few paths that misbehave on purpose ("_lento" sends one byte a
// second for a minute) and one, "_resumo/<name>",
// for names longer than its folder takes (see servirResumido). It prints its port on the first
// line, then one line per request.
inline constexpr char ProgramaServidor[] = R"PY(
import hashlib
import http.server
import sys
import time
import urllib.parse


class Tratador(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        print("GET " + self.path, flush=True)
        if self.path == "/_laco":
            return self.redirecionar("/_laco")
        if self.path.startswith("/_redir/"):
            return self.redirecionar(self.path[len("/_redir"):])
        if self.path == "/_mudo":
            time.sleep(30)
            return
        if self.path == "/_lento":
            return self.lento()
        if self.path.startswith("/_cortado/"):
            return self.cortado(self.path[len("/_cortado"):])
        if self.path.startswith("/_resumo/"):
            nome = urllib.parse.unquote(self.path[len("/_resumo/"):])
            self.path = "/" + hashlib.sha256(nome.encode()).hexdigest()
        return super().do_GET()

    def redirecionar(self, destino):
        self.send_response(302)
        self.send_header("Location", destino)
        self.send_header("Content-Length", "0")
        self.end_headers()

    # Announces the whole file, sends half of it and closes the connection.
    def cortado(self, caminho):
        with open(self.translate_path(caminho), "rb") as arquivo:
            dados = arquivo.read()
        self.send_response(200)
        self.send_header("Content-Length", str(len(dados)))
        self.end_headers()
        self.wfile.write(dados[: len(dados) // 2])
        self.wfile.flush()
        self.close_connection = True

    def lento(self):
        self.send_response(200)
        self.send_header("Content-Length", "60")
        self.end_headers()
        try:
            for _ in range(60):
                self.wfile.write(b"x")
                self.wfile.flush()
                time.sleep(1)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def log_message(self, formato, *argumentos):
        pass


def main():
    pasta = sys.argv[1]
    tratador = lambda *a, **k: Tratador(*a, directory=pasta, **k)
    servidor = http.server.ThreadingHTTPServer(("127.0.0.1", 0), tratador)
    servidor.daemon_threads = True
    print(servidor.server_address[1], flush=True)
    servidor.serve_forever()


if __name__ == "__main__":
    main()
)PY";

// Python's http.server on 127.0.0.1, a free port of its choice, serving a temporary folder; it
// lists every path requested. Stopped with the object.
class ServidorHttp {
public:
    ServidorHttp() = default;
    ~ServidorHttp() { parar(); }

    // False when python3 cannot run the server.
    bool iniciar() {
        processo_.setProgram(QStringLiteral("python3"));
        processo_.setArguments({QStringLiteral("-c"), QString::fromUtf8(ProgramaServidor), pasta_.path()});
        processo_.start();
        if (!processo_.waitForStarted(10000))
            return false;
        while (!processo_.canReadLine())
            if (!processo_.waitForReadyRead(10000))
                return false;
        porta_ = processo_.readLine().trimmed().toInt();
        return porta_ > 0;
    }
    void parar() {
        if (processo_.state() == QProcess::NotRunning)
            return;
        processo_.kill();
        processo_.waitForFinished(5000);
    }

    QString endereco(const QString& caminho = {}) const {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(porta_).arg(caminho);
    }
    int porta() const { return porta_; }

    void servir(const QString& nome, const QByteArray& bytes) {
        QFile arquivo(QDir(pasta_.path()).filePath(nome));
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(bytes);
    }

    // Served at "_resumo/<nome>", kept under the SHA-256 of the name: a name may be as long as a file
    // name can be, and longer still with ".sig".
    void servirResumido(const QString& nome, const QByteArray& bytes) {
        servir(QString::fromLatin1(QCryptographicHash::hash(nome.toUtf8(), QCryptographicHash::Sha256).toHex()), bytes);
    }

    // The paths requested so far, in order.
    QStringList pedidos() {
        processo_.waitForReadyRead(50);
        while (processo_.canReadLine()) {
            const QString linha = QString::fromUtf8(processo_.readLine().trimmed());
            if (linha.startsWith(QLatin1String("GET ")))
                pedidos_ << linha.mid(4);
        }
        return pedidos_;
    }
    // Forgets the paths requested so far.
    void limparPedidos() {
        pedidos();
        pedidos_.clear();
    }

private:
    QTemporaryDir pasta_;
    QProcess processo_;
    int porta_ = 0;
    QStringList pedidos_;
};

}  // namespace painel::teste
