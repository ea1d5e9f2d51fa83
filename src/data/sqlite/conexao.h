#pragma once

#include "data/espera.h"
#include "data/esquema.h"
#include "data/valor.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace painel {

// One SQLite connection to one database file. Everything below BancoDados and Registros goes
// through it, so that every SQLite failure becomes the old engine's error number in one place.
class Conexao {
public:
    Conexao(const QString& caminhoLogico, sqlite3* db);
    ~Conexao();
    Conexao(const Conexao&) = delete;
    Conexao& operator=(const Conexao&) = delete;

    sqlite3* db() const { return db_; }
    bool aberta() const { return db_ != nullptr; }
    void fechar();
    const QString& caminhoLogico() const { return caminhoLogico_; }
    // 3420 once the database has been closed under a record set.
    void exigirAberta() const;

    // Runs one or more statements without results.
    void executar(const QString& sql);
    [[noreturn]] void falhar(int codigoSqlite) const;

    // A stamp of what this connection can see: it changes with every commit or rollback of this
    // process, every change of this connection and, checked at most every `intervaloVerificacao`,
    // every commit of another process. Record sets use it to decide whether rows read ahead are
    // still current.
    struct Marca {
        std::uint64_t geracaoProcesso = 0;
        std::int64_t mudancasProprias = 0;
        std::int64_t versaoArquivo = 0;
    };
    Marca marca() const;
    bool marcaAtual(const Marca& m) const;
    static constexpr std::chrono::milliseconds intervaloVerificacao = IntervaloVerificacao;
    // Rollbacks of any connection of this process so far: a row a record set wrote may have been
    // undone since.
    static std::uint64_t desfeitas();

    static constexpr std::chrono::milliseconds esperaBloqueio = EsperaBloqueio;

    // Prepared statements are kept by their text for the next Comando of the same text: schema
    // reads, counters and record sets ask the same few questions for every table and field, and
    // preparing costs more than running them. SQLite prepares a kept one again by itself when the
    // schema changed since.
    sqlite3_stmt* tomarComando(const QByteArray& sql);
    void devolverComando(QByteArray sql, sqlite3_stmt* stmt);

private:
    std::int64_t versaoArquivo() const;
    static int aguardarBloqueio(void* conexao, int vezes);

    QString caminhoLogico_;
    sqlite3* db_ = nullptr;
    mutable sqlite3_stmt* versao_ = nullptr;
    mutable std::int64_t verificadoEm_ = 0;  // milliseconds of a monotonic clock
    mutable std::int64_t ultimaVersao_ = 0;
    std::chrono::steady_clock::time_point inicioEspera_;
    std::vector<std::pair<QByteArray, sqlite3_stmt*>> guardados_;  // the most recently returned last
};

// A prepared statement. A statement that stopped before its last row holds a shared lock on the
// file; every use therefore ends in reiniciar(), done by Uso's destructor.
class Comando {
public:
    Comando(Conexao& conexao, const QString& sql);
    ~Comando();
    Comando(const Comando&) = delete;
    Comando& operator=(const Comando&) = delete;

    void ligar(int indice, const Valor& valor);  // 1-based, as SQLite counts
    void ligar(const std::vector<Valor>& valores);
    bool proximo();  // true while there is a row
    void executar();  // runs to the end and resets
    void reiniciar();

    int colunas() const;
    qint64 inteiro(int coluna) const;
    QString texto(int coluna) const;
    bool nulo(int coluna) const;
    sqlite3_stmt* stmt() const { return stmt_; }

    // Resets the statement when a use of it ends, whatever way it ends.
    class Uso {
    public:
        explicit Uso(Comando& c) : c_(c) {}
        ~Uso() { c_.reiniciar(); }
        Uso(const Uso&) = delete;
        Uso& operator=(const Uso&) = delete;

    private:
        Comando& c_;
    };

private:
    Conexao& conexao_;
    QByteArray sql_;
    sqlite3_stmt* stmt_ = nullptr;
};

// A write that must be all or nothing: BEGIN IMMEDIATE when no transaction is open (two writers
// take turns through the busy timeout), a savepoint inside the caller's transaction. A deferred
// transaction locks only what its statements write; its first statement must then be a write, so
// that the busy timeout still applies to taking the lock.
class TransacaoInterna {
public:
    enum class Inicio { Imediato, Adiado };
    explicit TransacaoInterna(Conexao& conexao, Inicio inicio = Inicio::Imediato);
    ~TransacaoInterna();
    TransacaoInterna(const TransacaoInterna&) = delete;
    TransacaoInterna& operator=(const TransacaoInterna&) = delete;
    void confirmar();

private:
    Conexao& conexao_;
    bool aninhada_;
    bool ativa_ = true;
};

// 3343 naming the file when the database `esquema` of the connection is a file of the old engine.
void verificarCabecalho(Conexao& conexao, const char* esquema, const QString& arquivoLogico);


}  // namespace painel
