#pragma once

#include "data/valor.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;

namespace painel {

// A result of the server, freed with its owner.
class ResultadoPg {
public:
    explicit ResultadoPg(pg_result* r = nullptr) : r_(r) {}
    ResultadoPg(ResultadoPg&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
    ResultadoPg& operator=(ResultadoPg&& o) noexcept;
    ~ResultadoPg();
    ResultadoPg(const ResultadoPg&) = delete;
    ResultadoPg& operator=(const ResultadoPg&) = delete;

    pg_result* get() const { return r_; }
    int linhas() const;
    int colunas() const;
    bool nulo(int linha, int coluna) const;
    QString texto(int linha, int coluna) const;
    qint64 inteiro(int linha, int coluna) const;

private:
    pg_result* r_;
};

// One connection to the installation's server, its search path on one schema (one database file
// of the installation). Everything below MotorPostgres goes through it, so that every failure of
// the server becomes the old engine's error number in one place.
class ConexaoPg {
public:
    // 3151 naming the server (never the password) when it cannot be reached.
    ConexaoPg(const QString& uri, const QString& esquema, const QString& caminhoLogico);
    ~ConexaoPg();
    ConexaoPg(const ConexaoPg&) = delete;
    ConexaoPg& operator=(const ConexaoPg&) = delete;

    bool aberta() const { return conn_ != nullptr; }
    void fechar();
    void exigirAberta() const;  // 3420 once closed
    const QString& caminhoLogico() const { return caminhoLogico_; }
    const QString& esquema() const { return esquema_; }
    bool emTransacao() const;

    // Runs SQL with `?` placeholders (written as SQLite takes them) bound to `valores`. Inside a
    // transaction a failed statement undoes only itself, as it does in a file.
    ResultadoPg executar(const QString& sql, const std::vector<Valor>& valores = {});
    // Statements without parameters, as one text, never inside a savepoint of ours; the result
    // of the last.
    ResultadoPg executarTexto(const QString& sql);
    // BEGIN for a transaction that writes: it takes the database's own lock first, so that two
    // workstations' transactions on one database take turns, as they do on a file (BEGIN
    // IMMEDIATE). A lock not granted within the wait leaves no transaction behind.
    void iniciarEscrita();

    // Rows read ahead stay current while this stamp holds: it changes with every statement of
    // this connection that may write, every commit or rollback of this process and, asked at most
    // every 10 milliseconds, every transaction that ends anywhere on the server.
    struct Marca {
        std::uint64_t geracaoProcesso = 0;
        std::uint64_t mudancasProprias = 0;
        QByteArray instantaneo;
    };
    Marca marca();
    bool marcaAtual(const Marca& m);
    static std::uint64_t desfeitas();

    // A statement written for a file, as the server takes it: the `?` placeholders in the `$n`
    // form, `rowid` as the hidden column and quoted names in lower case (names are stored so and
    // found without letter case), outside literals and comments.
    static QByteArray paraOServidor(const QString& sql);

private:
    ResultadoPg enviar(const QByteArray& sql, const std::vector<Valor>& valores);
    ResultadoPg enviarOuFalhar(const QByteArray& sql, const std::vector<Valor>& valores);
    [[noreturn]] void falhar(pg_result* resultado);
    [[noreturn]] void conexaoPerdida() const;
    void ajustarEspera();
    void desfazerSeAberta();
    void contar(const QByteArray& sql);
    QByteArray instantaneo();

    pg_conn* conn_ = nullptr;
    QString caminhoLogico_;
    QString esquema_;
    QString servidor_;  // host:port/database as libpq reports them, for messages
    bool perdida_ = false;  // every later use says so, as the first failure did
    std::uint64_t mudancas_ = 0;
    std::int64_t esperaDefinidaMs_ = -1;
    std::int64_t verificadoEm_ = 0;
    QByteArray ultimoInstantaneo_;
};

// Whether a connection URI (or key=value text) carries a password.
bool uriComSenha(const QString& uri);

// The stored name on the server of a table or field: names are found without letter case.
inline QString nomeFisico(const QString& nome) { return nome.toLower(); }

}  // namespace painel
