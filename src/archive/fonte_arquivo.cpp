#include "archive/fonte_arquivo.h"

#include "archive/descritor.h"
#include "archive/falha_sistema.h"
#include "archive/pasta_resolvida.h"
#include "data/transferencia.h"
#include "platform/caminhos.h"
#include "platform/erro.h"
#include "platform/formato_access.h"

#include <QFile>
#include <QTemporaryFile>
#include <atomic>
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

[[noreturn]] void lancarNaoComum(const QString& nome) {
    throw Erro(erros::ErroAcessoCaminho,
               QStringLiteral("Não é um arquivo comum (vínculo simbólico, FIFO, soquete ou dispositivo): ") + nome);
}

bool mesmoEstado(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// A copy made only to be archived, removed with the source that reads it.
struct CopiaProvisoria {
    QString host;
    ~CopiaProvisoria() { QFile::remove(host); }
};

// A plain file, read up to the size it had when opened: one that grows meanwhile is archived as
// it was then, one that shrinks ends where its data ends; either way `mudou` tells.
class FonteSimples : public FonteArquivo {
public:
    // A FIFO would block an open for ever, a terminal would become ours and a link could lead
    // anywhere: the descriptor is opened so that none of that happens, then judged by what it is.
    FonteSimples(const QString& host, QString nome)
        : FonteSimples(::open(QFile::encodeName(host).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC),
                       std::move(nome)) {}
    // A copy of a database, archived with the permission bits of the database.
    FonteSimples(std::unique_ptr<CopiaProvisoria> copia, QString nome, unsigned modo)
        : FonteSimples(::open(QFile::encodeName(copia->host).constData(), O_RDONLY | O_CLOEXEC), std::move(nome)) {
        copia_ = std::move(copia);
        modo_ = modo;
    }

    std::uint64_t tamanho() const override { return std::uint64_t(aberto_.st_size); }
    std::size_t ler(std::uint8_t* destino, std::size_t maximo) override {
        const std::size_t n = lerTudo(descritor_.get(), destino,
                                      std::size_t(std::min<std::uint64_t>(maximo, tamanho() - posicao_)), posicao_, nome_);
        posicao_ += n;
        return n;
    }
    bool mudou() const override {
        struct stat agora {};
        if (::fstat(descritor_.get(), &agora) != 0)
            lancarFalhaSistema(errno, nome_);
        return !mesmoEstado(aberto_, agora);
    }
    unsigned modo() const override { return modo_; }
    bool bancoDoAccess() const override { return doAccess_; }
    void marcarBancoDoAccess() { doAccess_ = true; }

private:
    FonteSimples(int descritor, QString nome) : descritor_(descritor), nome_(std::move(nome)) {
        if (descritor_.get() < 0)
            errno == ELOOP ? lancarNaoComum(nome_) : lancarFalhaSistema(errno, nome_);
        if (::fstat(descritor_.get(), &aberto_) != 0)
            lancarFalhaSistema(errno, nome_);
        if (!S_ISREG(aberto_.st_mode))
            lancarNaoComum(nome_);
        modo_ = unsigned(aberto_.st_mode & 0777);
        ::posix_fadvise(descritor_.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    }

    Descritor descritor_;
    QString nome_;
    std::unique_ptr<CopiaProvisoria> copia_;  // a database copied first
    struct stat aberto_ {};
    unsigned modo_ = 0;
    std::uint64_t posicao_ = 0;
    bool doAccess_ = false;
};

[[noreturn]] void lancarSqlite(int codigo, const QString& texto, const QString& nome) {
    throw Erro((codigo & 0xff) == SQLITE_BUSY ? erros::BancoBloqueado : erros::BancoNaoAbre, texto + QStringLiteral(": ") + nome);
}
[[noreturn]] void lancarSqlite(sqlite3* banco, const QString& nome) {
    if (!banco)
        lancarSqlite(SQLITE_NOMEM, QStringLiteral("sem memória"), nome);
    lancarSqlite(sqlite3_extended_errcode(banco), QString::fromUtf8(sqlite3_errmsg(banco)), nome);
}

// SQLite's answer for a file it cannot read as a database: its bytes are still worth keeping.
bool danificado(int codigo) { return (codigo & 0xff) == SQLITE_NOTADB || (codigo & 0xff) == SQLITE_CORRUPT; }

class Conexao {
public:
    Conexao(const QString& host, const QString& nome, int esperaBloqueioMs) : nome_(nome) {
        const QByteArray caminho = QFile::encodeName(comPastaResolvida(host));
        // Read-write, so that a hot journal left by a writer that died is rolled back first; a
        // file we may not write is still read. Never through a link.
        int r = sqlite3_open_v2(caminho.constData(), &banco_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                                nullptr);
        if (r != SQLITE_OK) {
            sqlite3_close(banco_);
            banco_ = nullptr;
            r = sqlite3_open_v2(caminho.constData(), &banco_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                                nullptr);
        }
        if (r != SQLITE_OK) {
            const QString texto = QString::fromUtf8(banco_ ? sqlite3_errmsg(banco_) : "sem memória");
            sqlite3_close(banco_);
            lancarSqlite(r, texto, nome_);
        }
        sqlite3_busy_timeout(banco_, esperaBloqueioMs);
        if (sqlite3_file_control(banco_, "main", SQLITE_FCNTL_FILE_POINTER, &arquivo_) != SQLITE_OK || !arquivo_ ||
            !arquivo_->pMethods)
            lancarSqlite(banco_, nome_);
    }
    ~Conexao() { sqlite3_close(banco_); }
    Conexao(const Conexao&) = delete;
    Conexao& operator=(const Conexao&) = delete;

    sqlite3* get() const { return banco_; }
    // The code of the last failure `consultar` or `executar` raised.
    int ultimaFalha() const { return ultimaFalha_; }

    // Reads through SQLite's own handle of the file. (Opening and closing another handle of it
    // would drop every lock this process holds on the file, a writer's included: POSIX locks
    // belong to the process, not the handle; SQLite keeps its handles open while locks stand.)
    bool lerEm(std::uint64_t posicao, void* destino, std::size_t n) const {
        return arquivo_->pMethods->xRead(arquivo_, destino, int(n), sqlite3_int64(posicao)) == SQLITE_OK;
    }
    std::uint64_t tamanho() const {
        sqlite3_int64 tamanho = 0;
        if (arquivo_->pMethods->xFileSize(arquivo_, &tamanho) != SQLITE_OK)
            throw Erro(erros::BancoNaoAbre, QStringLiteral("Tamanho ilegível: ") + nome_);
        return std::uint64_t(tamanho);
    }
    bool ehBanco() const {
        char inicio[sizeof CabecalhoSqlite] = {};
        return tamanho() >= sizeof inicio && lerEm(0, inicio, sizeof inicio) &&
               std::memcmp(inicio, CabecalhoSqlite, sizeof inicio) == 0;
    }
    bool ehDoAccess() const {
        char inicio[20] = {};
        return tamanho() >= sizeof inicio && lerEm(0, inicio, sizeof inicio) && cabecalhoDoAccess(inicio);
    }

    // The first column of the statement's first row, as text.
    QString consultar(const char* sql) {
        sqlite3_stmt* comando = nullptr;
        if (sqlite3_prepare_v2(banco_, sql, -1, &comando, nullptr) != SQLITE_OK)
            falhar(sqlite3_extended_errcode(banco_));
        const int r = sqlite3_step(comando);
        const QString valor = r == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(comando, 0)))
                                              : QString();
        const int falha = r == SQLITE_ROW || r == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(banco_);
        sqlite3_finalize(comando);
        if (falha != SQLITE_OK)
            falhar(falha);
        return valor;
    }
    void executar(const char* sql) {
        if (sqlite3_exec(banco_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            falhar(sqlite3_extended_errcode(banco_));
    }

private:
    [[noreturn]] void falhar(int codigo) {
        ultimaFalha_ = codigo;
        lancarSqlite(codigo, QString::fromUtf8(sqlite3_errstr(codigo)), nome_);
    }

    int ultimaFalha_ = SQLITE_OK;
    QString nome_;
    sqlite3* banco_ = nullptr;
    sqlite3_file* arquivo_ = nullptr;
};

// A database's bytes read through its connection: in a read transaction (rollback-journal mode),
// whose shared lock keeps every writer out, one committed state; without one, a database SQLite
// cannot read, as it is.
class FonteBanco : public FonteArquivo {
public:
    // `comoBytes`: no transaction is open; otherwise the caller has opened one.
    FonteBanco(std::unique_ptr<Conexao> conexao, QString nome, unsigned modo, bool comoBytes)
        : conexao_(std::move(conexao)), nome_(std::move(nome)), modo_(modo), comoBytes_(comoBytes),
          tamanho_(conexao_->tamanho()) {}
    ~FonteBanco() override {
        if (!comoBytes_)
            sqlite3_exec(conexao_->get(), "COMMIT", nullptr, nullptr, nullptr);
    }

    std::uint64_t tamanho() const override { return tamanho_; }
    std::size_t ler(std::uint8_t* destino, std::size_t maximo) override {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(maximo, tamanho_ - posicao_));
        if (n > 0 && !conexao_->lerEm(posicao_, destino, n))
            throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Erro de leitura: ") + nome_);
        posicao_ += n;
        return n;
    }
    bool bancoComoBytes() const override { return comoBytes_; }
    unsigned modo() const override { return modo_; }

private:
    std::unique_ptr<Conexao> conexao_;
    QString nome_;
    unsigned modo_;
    bool comoBytes_;
    std::uint64_t tamanho_ = 0;
    std::uint64_t posicao_ = 0;
};

// A database in WAL mode keeps committed pages outside its file; SQLite's online backup copies
// one committed state into a temporary file, which is then archived.
std::unique_ptr<FonteArquivo> copiaDoBanco(Conexao& origem, const QString& nome, unsigned modo) {
    QTemporaryFile temporario;
    temporario.setAutoRemove(false);
    if (!temporario.open())
        throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Sem arquivo temporário: ") + nome);
    auto copia = std::make_unique<CopiaProvisoria>(CopiaProvisoria{temporario.fileName()});
    temporario.close();
    {
        Conexao destino(copia->host, nome, 0);
        sqlite3_backup* backup = sqlite3_backup_init(destino.get(), "main", origem.get(), "main");
        if (!backup)
            lancarSqlite(destino.get(), nome);
        const int r = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        if (r != SQLITE_DONE)
            lancarSqlite(destino.get(), nome);
        destino.executar("PRAGMA journal_mode = DELETE");
    }
    return std::make_unique<FonteSimples>(std::move(copia), nome, modo);
}

}  // namespace

std::unique_ptr<FonteArquivo> abrirFonte(const QString& host, const QString& nome, int esperaBloqueioMs) {
    // Judged before anything opens it: opening a FIFO would wait for a writer for ever.
    struct stat info {};
    if (::lstat(QFile::encodeName(host).constData(), &info) != 0)
        lancarFalhaSistema(errno, nome);
    if (!S_ISREG(info.st_mode))
        lancarNaoComum(nome);
    const unsigned modo = unsigned(info.st_mode & 0777);
    // Whether it is a database is read through SQLite's handle, never one of ours (see lerEm).
    auto conexao = std::make_unique<Conexao>(host, nome, esperaBloqueioMs);
    if (!conexao->ehBanco()) {
        const bool doAccess = conexao->ehDoAccess();
        conexao.reset();
        auto fonte = std::make_unique<FonteSimples>(host, nome);
        if (doAccess)
            fonte->marcarBancoDoAccess();
        return fonte;
    }
    try {
        if (conexao->consultar("PRAGMA journal_mode").compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
            return copiaDoBanco(*conexao, nome, modo);
        conexao->executar("BEGIN");
        conexao->consultar("SELECT count(*) FROM sqlite_master");  // takes the lock; recovers a hot journal
        return std::make_unique<FonteBanco>(std::move(conexao), nome, modo, false);
    } catch (const Erro&) {
        // A database SQLite cannot read (damaged) is still worth its bytes; one it cannot read for
        // any other reason (locked, a hot journal it may not roll back, an I/O error) is not: its
        // file may be half-written.
        if (!danificado(conexao->ultimaFalha()))
            throw;
    }
    sqlite3_exec(conexao->get(), "ROLLBACK", nullptr, nullptr, nullptr);
    return std::make_unique<FonteBanco>(std::move(conexao), nome, modo, true);
}

std::unique_ptr<FonteArquivo> abrirFonteDoServidor(BancoDados& banco, const QString& pastaHost, const QString& nome) {
    static std::atomic<int> proxima{0};
    auto copia = std::make_unique<CopiaProvisoria>(
        CopiaProvisoria{pastaHost + QStringLiteral("/%1.mdb").arg(proxima.fetch_add(1))});
    {
        BancoDados destino = BancoDados::criarArquivo(caminhos::paraLogico(copia->host));
        copiarBanco(banco, destino);
    }
    // the bits an installation gives its database files
    return std::make_unique<FonteSimples>(std::move(copia), nome, 0644);
}

}  // namespace painel::backup
