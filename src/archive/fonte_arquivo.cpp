#include "archive/fonte_arquivo.h"

#include "archive/descritor.h"
#include "archive/falha_sistema.h"
#include "platform/erro.h"

#include <QFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace painel::backup {
namespace {

constexpr char CabecalhoSqlite[] = "SQLite format 3";  // and its NUL: 16 bytes

std::size_t lerTudo(int d, std::uint8_t* destino, std::size_t maximo, std::uint64_t posicao, const QString& nome) {
    std::size_t lidos = 0;
    while (lidos < maximo) {
        const ssize_t n = ::pread(d, destino + lidos, maximo - lidos, off_t(posicao + lidos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            lancarFalhaSistema(errno, nome);
        if (n == 0)
            break;
        lidos += std::size_t(n);
    }
    return lidos;
}

// A plain file, read up to the size it had when opened: one that grows meanwhile is archived as
// it was then, one that shrinks ends where its data ends.
class FonteSimples : public FonteArquivo {
public:
    FonteSimples(int descritor, QString nome, std::unique_ptr<QTemporaryFile> copia = {})
        : descritor_(descritor), nome_(std::move(nome)), copia_(std::move(copia)) {
        struct stat info {};
        if (::fstat(descritor_.get(), &info) != 0)
            lancarFalhaSistema(errno, nome_);
        tamanho_ = std::uint64_t(info.st_size);
        ::posix_fadvise(descritor_.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    bool comecaCom(const char* bytes, std::size_t quantos) const {
        std::uint8_t inicio[64] = {};
        return quantos <= sizeof inicio && lerTudo(descritor_.get(), inicio, quantos, 0, nome_) == quantos &&
               std::memcmp(inicio, bytes, quantos) == 0;
    }
    std::uint64_t tamanho() const override { return tamanho_; }
    std::size_t ler(std::uint8_t* destino, std::size_t maximo) override {
        const std::size_t n = lerTudo(descritor_.get(), destino, std::size_t(std::min<std::uint64_t>(maximo, tamanho_ - posicao_)),
                                      posicao_, nome_);
        posicao_ += n;
        return n;
    }

private:
    Descritor descritor_;
    QString nome_;
    std::unique_ptr<QTemporaryFile> copia_;  // a database copied first, removed with the source
    std::uint64_t tamanho_ = 0;
    std::uint64_t posicao_ = 0;
};

[[noreturn]] void lancarSqlite(sqlite3* banco, const QString& nome) {
    const int codigo = banco ? sqlite3_errcode(banco) : SQLITE_NOMEM;
    const QString texto = banco ? QString::fromUtf8(sqlite3_errmsg(banco)) : QStringLiteral("sem memória");
    throw Erro(codigo == SQLITE_BUSY ? erros::BancoBloqueado : erros::BancoNaoAbre, texto + QStringLiteral(": ") + nome);
}

class Conexao {
public:
    Conexao(const QString& host, const QString& nome) : nome_(nome) {
        const QByteArray caminho = QFile::encodeName(host);
        // Read-write, so that a hot journal left by a writer that died is rolled back first; a
        // file we may not write is still read.
        int r = sqlite3_open_v2(caminho.constData(), &banco_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (r != SQLITE_OK) {
            sqlite3_close(banco_);
            banco_ = nullptr;
            r = sqlite3_open_v2(caminho.constData(), &banco_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        }
        if (r != SQLITE_OK)
            lancarSqlite(banco_, nome_);
        sqlite3_busy_timeout(banco_, 10000);  // as long as the program waits for any lock
    }
    ~Conexao() { sqlite3_close(banco_); }
    Conexao(const Conexao&) = delete;
    Conexao& operator=(const Conexao&) = delete;

    sqlite3* get() const { return banco_; }

    // The first column of the statement's first row, as text.
    QString consultar(const char* sql) {
        sqlite3_stmt* comando = nullptr;
        if (sqlite3_prepare_v2(banco_, sql, -1, &comando, nullptr) != SQLITE_OK)
            lancarSqlite(banco_, nome_);
        const int r = sqlite3_step(comando);
        const QString valor = r == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(comando, 0)))
                                              : QString();
        sqlite3_finalize(comando);
        if (r != SQLITE_ROW && r != SQLITE_DONE)
            lancarSqlite(banco_, nome_);
        return valor;
    }
    void executar(const char* sql) {
        if (sqlite3_exec(banco_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            lancarSqlite(banco_, nome_);
    }

private:
    QString nome_;
    sqlite3* banco_ = nullptr;
};

// A database in the rollback-journal mode: a read transaction holds SQLite's shared lock, under
// which no writer can change the file, and the bytes are read through SQLite's own handle of the
// file. (Opening and closing another handle of it would drop every lock this process holds on
// the file, a writer's included: POSIX locks belong to the process, not the handle.)
class FonteBanco : public FonteArquivo {
public:
    FonteBanco(std::unique_ptr<Conexao> conexao, QString nome) : conexao_(std::move(conexao)), nome_(std::move(nome)) {
        conexao_->executar("BEGIN");
        conexao_->consultar("SELECT count(*) FROM sqlite_master");  // takes the lock; recovers a hot journal
        if (sqlite3_file_control(conexao_->get(), "main", SQLITE_FCNTL_FILE_POINTER, &arquivo_) != SQLITE_OK || !arquivo_ ||
            !arquivo_->pMethods)
            lancarSqlite(conexao_->get(), nome_);
        sqlite3_int64 tamanho = 0;
        if (arquivo_->pMethods->xFileSize(arquivo_, &tamanho) != SQLITE_OK)
            throw Erro(erros::BancoNaoAbre, QStringLiteral("Tamanho ilegível: ") + nome_);
        tamanho_ = std::uint64_t(tamanho);
    }
    ~FonteBanco() override { sqlite3_exec(conexao_->get(), "COMMIT", nullptr, nullptr, nullptr); }

    std::uint64_t tamanho() const override { return tamanho_; }
    std::size_t ler(std::uint8_t* destino, std::size_t maximo) override {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(maximo, tamanho_ - posicao_));
        if (n > 0 && arquivo_->pMethods->xRead(arquivo_, destino, int(n), sqlite3_int64(posicao_)) != SQLITE_OK)
            throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Erro de leitura: ") + nome_);
        posicao_ += n;
        return n;
    }

private:
    std::unique_ptr<Conexao> conexao_;
    QString nome_;
    sqlite3_file* arquivo_ = nullptr;
    std::uint64_t tamanho_ = 0;
    std::uint64_t posicao_ = 0;
};

// A database in WAL mode keeps committed pages outside its file; SQLite's online backup copies
// one committed state into a temporary file, which is then archived.
std::unique_ptr<FonteArquivo> copiaDoBanco(Conexao& origem, const QString& nome) {
    auto copia = std::make_unique<QTemporaryFile>();
    if (!copia->open())
        throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Sem arquivo temporário: ") + nome);
    Conexao destino(copia->fileName(), nome);
    sqlite3_backup* backup = sqlite3_backup_init(destino.get(), "main", origem.get(), "main");
    if (!backup)
        lancarSqlite(destino.get(), nome);
    const int r = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (r != SQLITE_DONE)
        lancarSqlite(destino.get(), nome);
    destino.executar("PRAGMA journal_mode = DELETE");
    const int d = ::open(QFile::encodeName(copia->fileName()).constData(), O_RDONLY | O_CLOEXEC);
    if (d < 0)
        lancarFalhaSistema(errno, nome);
    return std::make_unique<FonteSimples>(d, nome, std::move(copia));
}

}  // namespace

std::unique_ptr<FonteArquivo> abrirFonte(const QString& host, const QString& nome) {
    const int d = ::open(QFile::encodeName(host).constData(), O_RDONLY | O_CLOEXEC);
    if (d < 0)
        lancarFalhaSistema(errno, nome);
    auto simples = std::make_unique<FonteSimples>(d, nome);
    if (!simples->comecaCom(CabecalhoSqlite, sizeof CabecalhoSqlite))
        return simples;
    simples.reset();
    try {
        auto conexao = std::make_unique<Conexao>(host, nome);
        if (conexao->consultar("PRAGMA journal_mode").compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
            return copiaDoBanco(*conexao, nome);
        return std::make_unique<FonteBanco>(std::move(conexao), nome);
    } catch (const Erro& e) {
        // A database SQLite cannot read (damaged) is still worth its bytes; a locked one is not:
        // it may be half-written.
        if (e.numero() == erros::BancoBloqueado)
            throw;
    }
    const int outro = ::open(QFile::encodeName(host).constData(), O_RDONLY | O_CLOEXEC);
    if (outro < 0)
        lancarFalhaSistema(errno, nome);
    return std::make_unique<FonteSimples>(outro, nome);
}

}  // namespace painel::backup
