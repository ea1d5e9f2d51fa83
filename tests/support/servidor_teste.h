#pragma once

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QString>
#include <QUrl>
#include <atomic>
#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unistd.h>

namespace painel::teste {

// The URI of the test command's PostgreSQL server, read from the file that PAINEL_TESTE_SERVIDOR
// names; nothing when the program runs by hand (no variable) or the server was not started.
inline std::optional<QString> uriServidorTeste() {
    const QByteArray arquivoUri = qgetenv("PAINEL_TESTE_SERVIDOR");
    if (arquivoUri.isEmpty()) return std::nullopt;
    QFile arquivo(QString::fromLocal8Bit(arquivoUri));
    if (!arquivo.open(QIODevice::ReadOnly)) return std::nullopt;
    const QString uri = QString::fromUtf8(arquivo.readAll()).trimmed();
    if (uri.isEmpty()) return std::nullopt;
    return uri;
}

struct FecharConexaoPq {
    void operator()(PGconn* conexao) const { PQfinish(conexao); }
};
using ConexaoPq = std::unique_ptr<PGconn, FecharConexaoPq>;

struct LiberarResultadoPq {
    void operator()(PGresult* resultado) const { PQclear(resultado); }
};
using ResultadoPq = std::unique_ptr<PGresult, LiberarResultadoPq>;

// A connection to `uri`; throws with libpq's message when it cannot be made.
inline ConexaoPq conectarPq(const QString& uri) {
    ConexaoPq conexao(PQconnectdb(uri.toUtf8().constData()));
    if (PQstatus(conexao.get()) != CONNECTION_OK)
        throw std::runtime_error("cannot connect to " + uri.toStdString() + ": " + PQerrorMessage(conexao.get()));
    return conexao;
}

// Runs `sql` (one or more statements); throws with the server's message when it fails. The
// result is the last statement's.
inline ResultadoPq executarPq(PGconn* conexao, const QString& sql) {
    ResultadoPq resultado(PQexec(conexao, sql.toUtf8().constData()));
    const ExecStatusType estado = PQresultStatus(resultado.get());
    if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK)
        throw std::runtime_error(sql.toStdString() + ": " + PQerrorMessage(conexao));
    return resultado;
}

// A database of its own on the test server, created empty and dropped with the object, even while
// connections to it are still open.
class BancoServidorTeste {
public:
    explicit BancoServidorTeste(const QString& uriServidor)
        : servidor_(conectarPq(uriServidor)),
          nome_(QStringLiteral("painel_t_%1_%2").arg(getpid()).arg(contador().fetch_add(1))),
          identificador_(citarIdentificador(servidor_.get(), nome_)) {
        executarPq(servidor_.get(), QStringLiteral("CREATE DATABASE ") + identificador_);
        QUrl url(uriServidor);
        url.setPath(QLatin1Char('/') + nome_);
        uri_ = url.toString(QUrl::FullyEncoded);
    }
    ~BancoServidorTeste() {
        const QByteArray sql =
            (QStringLiteral("DROP DATABASE ") + identificador_ + QStringLiteral(" WITH (FORCE)")).toUtf8();
        const ResultadoPq resultado(PQexec(servidor_.get(), sql.constData()));
        if (PQresultStatus(resultado.get()) != PGRES_COMMAND_OK)
            qWarning("test database %s left behind: %s", qPrintable(nome_), PQerrorMessage(servidor_.get()));
    }
    BancoServidorTeste(const BancoServidorTeste&) = delete;
    BancoServidorTeste& operator=(const BancoServidorTeste&) = delete;

    const QString& nome() const { return nome_; }
    // The server's URI with this database in place of the server's own.
    const QString& uri() const { return uri_; }

private:
    static std::atomic<int>& contador() {
        static std::atomic<int> proximo{0};
        return proximo;
    }

    static QString citarIdentificador(PGconn* conexao, const QString& nome) {
        const QByteArray bytes = nome.toUtf8();
        char* citado = PQescapeIdentifier(conexao, bytes.constData(), size_t(bytes.size()));
        if (!citado) throw std::runtime_error(std::string("cannot quote a name: ") + PQerrorMessage(conexao));
        const QString resultado = QString::fromUtf8(citado);
        PQfreemem(citado);
        return resultado;
    }

    ConexaoPq servidor_;
    QString nome_;
    QString identificador_;
    QString uri_;
};

}  // namespace painel::teste
