#include "restore/restauracao.h"

#include "archive/arquivo_provisorio.h"
#include "archive/conferencia_zip.h"
#include "archive/descritor.h"
#include "archive/falha_sistema.h"
#include "archive/pasta_resolvida.h"
#include "archive/selecao.h"
#include "archive/verificacao_zip.h"
#include "platform/caminhos.h"
#include "platform/erro.h"
#include "platform/formato_access.h"
#include "platform/texto.h"
#include "platform/ini.h"
#include "restore/caminho_restauravel.h"
#include "restore/carga_no_servidor.h"
#include "restore/escolas_do_arquivo.h"
#include "restore/mapa_restauracao.h"
#include "startup/caminho_base.h"
#include "startup/estado.h"
#include "startup/instalacao.h"
#include "startup/trava_elovia3.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <algorithm>
#include <memory>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace painel::backup {
namespace {

constexpr char CabecalhoSqlite[] = "SQLite format 3";  // with its NUL: the first 16 bytes of a database

struct FecharZip {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct FecharEntrada {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using Zip = std::unique_ptr<zip_t, FecharZip>;

Zip abrirZip(const QString& host) {
    int codigo = 0;
    // Opened as the verification opens it: an archive with bytes before its entries is read one way
    // with the consistency check and another way without, and the entries restored must be the ones
    // verified.
    Zip zip(zip_open(QFile::encodeName(host).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo));
    if (!zip)
        throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Arquivo compactado com defeito: ") + host);
    return zip;
}

// The archive is not trusted: a name must be a plain path below the drive's root.
bool nomeSeguro(const QString& nome) {
    if (nome.isEmpty() || nome.startsWith(u'/') || nome.startsWith(u'\\') || nome.contains(u':'))
        return false;
    for (const QChar c : nome)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    const QStringList partes = QString(nome).replace(u'\\', u'/').split(u'/');
    for (qsizetype i = 0; i < partes.size(); ++i) {
        const QString parte = texto::aparar(partes[i]);
        // an empty last part is a folder entry; an empty one inside is a doubled separator
        if (parte == QLatin1String("..") || parte == QLatin1String(".") || (parte.isEmpty() && i + 1 < partes.size()))
            return false;
    }
    return true;
}

bool ehLink(zip_t* zip, zip_uint64_t indice) {
    zip_uint8_t sistema = 0;
    zip_uint32_t atributos = 0;
    if (zip_file_get_external_attributes(zip, indice, 0, &sistema, &atributos) != 0)
        return true;
    return sistema == ZIP_OPSYS_UNIX && ((atributos >> 16) & S_IFMT) == S_IFLNK;
}

// The permission bits an entry's external attributes hold; `seNaoHa` when they hold none (an
// archive made elsewhere than on Unix, or a mode without any bit).
unsigned modoNoArquivo(zip_t* zip, zip_uint64_t indice, unsigned seNaoHa) {
    zip_uint8_t sistema = 0;
    zip_uint32_t atributos = 0;
    if (zip_file_get_external_attributes(zip, indice, 0, &sistema, &atributos) != 0 || sistema != ZIP_OPSYS_UNIX)
        return seNaoHa;
    const unsigned modo = atributos >> 16;
    const bool arquivoComum = (modo & S_IFMT) == 0 || (modo & S_IFMT) == S_IFREG;
    return arquivoComum && (modo & 0777) != 0 ? modo & 0777 : seNaoHa;
}

// The permission bits of what is installed at `host` now; `seNaoHa` when nothing is.
unsigned modoInstalado(const QString& host, unsigned seNaoHa) {
    struct stat st {};
    return ::stat(QFile::encodeName(host).constData(), &st) == 0 ? unsigned(st.st_mode & 0777) : seNaoHa;
}

// Read without waiting and without following a link: a FIFO planted where a file was installed
// would otherwise hold the restore for ever.
bool ehBanco(const QString& host) {
    const Descritor d(::open(QFile::encodeName(host).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    char inicio[sizeof CabecalhoSqlite] = {};
    return d.get() >= 0 && ::fstat(d.get(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::pread(d.get(), inicio, sizeof inicio, 0) == ssize_t(sizeof inicio) &&
           std::memcmp(inicio, CabecalhoSqlite, sizeof inicio) == 0;
}

QString textoDe(const std::exception& e) {
    if (const auto* erro = dynamic_cast<const Erro*>(&e))
        return QString::number(erro->numero()) + QStringLiteral(" - ") + erro->descricao();
    return QString::fromLocal8Bit(e.what());
}

// A connection that closes itself.
class Banco {
public:
    Banco(const QString& host, int modo) {
        // never through a link in its place: it could lead out of the installation
        if (sqlite3_open_v2(QFile::encodeName(comPastaResolvida(host)).constData(), &db_, modo | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                            nullptr) != SQLITE_OK) {
            const QString motivo = QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : "sem memória");
            sqlite3_close(db_);
            throw Erro(erros::BancoNaoAbre, motivo + QStringLiteral(": ") + caminhos::paraLogico(host));
        }
    }
    ~Banco() { sqlite3_close(db_); }
    Banco(const Banco&) = delete;
    Banco& operator=(const Banco&) = delete;
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

bool ocupado(int codigo) {
    return (codigo & 0xff) == SQLITE_BUSY || (codigo & 0xff) == SQLITE_LOCKED;
}

// What SQLite says of a file whose header is a database's but whose content it cannot read.
bool danificado(int codigo) {
    return (codigo & 0xff) == SQLITE_NOTADB || (codigo & 0xff) == SQLITE_CORRUPT;
}

// One committed state of `de` written into `para` through SQLite, in one transaction of `para`. A
// lock held by another connection is waited for until `esperaMs` has passed. Returns SQLITE_DONE
// or the error the copy stopped at.
int copiarBanco(sqlite3* de, sqlite3* para, int esperaMs) {
    sqlite3_busy_timeout(para, std::min(100, esperaMs));
    sqlite3_busy_timeout(de, std::min(100, esperaMs));
    sqlite3_backup* copia = sqlite3_backup_init(para, "main", de, "main");
    if (!copia)
        return sqlite3_extended_errcode(para);
    QDeadlineTimer prazo(esperaMs);
    int r = SQLITE_OK;
    do {
        r = sqlite3_backup_step(copia, -1);
        if (ocupado(r) && !prazo.hasExpired())
            QThread::msleep(20);
        else if (r != SQLITE_OK)
            break;
    } while (true);
    sqlite3_backup_finish(copia);
    return r;
}

// The failure of a copy, named by the database `nome` it concerns.
[[noreturn]] void falharCopia(int codigo, const QString& nome) {
    if (ocupado(codigo))
        throw Erro(erros::BancoBloqueado, QStringLiteral("Banco de dados em uso em outra estação: ") + nome);
    throw Erro(erros::BancoNaoAbre, QString::fromUtf8(sqlite3_errstr(codigo)) + QStringLiteral(": ") + nome);
}

// A database extracted from the archive into a file without a name, so that a restore killed
// meanwhile leaves nothing behind. SQLite cannot open such a file by a path (it resolves
// /proc/self/fd links to the unlinked name); it reads the file in place through a read-only
// mapping instead.
class BancoExtraido {
public:
    explicit BancoExtraido(const ArquivoProvisorio& arquivo) : tamanho_(arquivo.tamanho()) {
        if (tamanho_ < sizeof CabecalhoSqlite)
            return;  // too short to be a database
        const Descritor leitura(arquivo.abrirLeitura());
        mapa_ = ::mmap(nullptr, tamanho_, PROT_READ, MAP_SHARED, leitura.get(), 0);
        if (mapa_ == MAP_FAILED)
            lancarFalhaSistema(errno, QStringLiteral("banco extraído"));
    }
    ~BancoExtraido() {
        sqlite3_close(banco_);
        if (mapa_ != MAP_FAILED)
            ::munmap(mapa_, tamanho_);
    }
    BancoExtraido(const BancoExtraido&) = delete;
    BancoExtraido& operator=(const BancoExtraido&) = delete;

    bool ehBanco() const {
        return mapa_ != MAP_FAILED && std::memcmp(mapa_, CabecalhoSqlite, sizeof CabecalhoSqlite) == 0;
    }

    sqlite3* abrir(const QString& nome) {
        auto* dados = static_cast<unsigned char*>(mapa_);
        if (sqlite3_open_v2(":memory:", &banco_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
            sqlite3_deserialize(banco_, "main", dados, sqlite3_int64(tamanho_), sqlite3_int64(tamanho_),
                                SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
            throw Erro(erros::BancoNaoAbre, QString::fromUtf8(sqlite3_errmsg(banco_)) + QStringLiteral(": ") + nome);
        return banco_;
    }

private:
    std::size_t tamanho_;
    void* mapa_ = MAP_FAILED;
    sqlite3* banco_ = nullptr;
};

// Plain file: written beside the target and renamed over it.
void substituirArquivo(const QString& alvo, unsigned modo, const std::function<void(ArquivoProvisorio&)>& escrever) {
    QDir().mkpath(QFileInfo(alvo).absolutePath());
    ArquivoProvisorio novo(alvo);
    escrever(novo);
    novo.definirModo(modo);
    novo.confirmar();
}

// An entry that records its pieces is extracted by them, as the archive's check read it.
void extrair(zip_t* zip, const ItemRestauracao& item, const std::function<void(const char*, std::size_t)>& gravar) {
    GravadorZip::Entrada porTrechos;
    porTrechos.trechos = trechosDaEntrada(zip, item.indice);
    if (!porTrechos.trechos.empty()) {
        porTrechos.nome = item.nome.toUtf8();
        std::uint64_t tamanho = 0;
        const std::uint32_t crc = LeitorTrechos().ler(zip, item.indice, porTrechos, [&](const std::uint8_t* dados, std::size_t n) {
            gravar(reinterpret_cast<const char*>(dados), n);
            tamanho += n;
        });
        if (crc != item.crc || tamanho != item.tamanho)
            throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Arquivo compactado com defeito: ") + item.nome);
        return;
    }
    const std::unique_ptr<zip_file_t, FecharEntrada> entrada(zip_fopen_index(zip, item.indice, 0));
    if (!entrada)
        throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Arquivo compactado com defeito: ") + item.nome);
    QByteArray bloco(1 << 20, Qt::Uninitialized);
    for (zip_int64_t n; (n = zip_fread(entrada.get(), bloco.data(), zip_uint64_t(bloco.size()))) != 0;) {
        if (n < 0)
            throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Arquivo compactado com defeito: ") + item.nome);
        gravar(bloco.constData(), std::size_t(n));
    }
}

QString arquivoIniDe(const QString& instalacao) { return instalacao + QStringLiteral("\\PAINEL.INI"); }

// The server that keeps the databases of the installation restored into, as its own PAINEL.INI
// names it (never the archive's).
std::optional<ServidorDaInstalacao> servidorDaInstalacao(const QString& instalacao) {
    const QString uri = DadosInstalacao::ler(arquivoIniDe(instalacao)).servidorBanco;
    if (uri.isEmpty())
        return std::nullopt;
    return ServidorDaInstalacao{caminhoBaseInicio(instalacao), uri};
}

// Where the replaced versions are kept; like the files restored, never where a link points.
const QString PastaEmergencia = QStringLiteral("C:\\ELOVIA\\EMERGENCIA");

// A folder of its own for each restore: two restores started in the same second never share one.
// What it keeps (pupils' data, the operators' code hashes) is for its owner's eyes only.
QString pastaEmergenciaNova(const QDateTime& agora) {
    const QString base = PastaEmergencia + QStringLiteral("\\RESTAURACAO-") + agora.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    recusarLinksNoCaminho(base);
    QDir().mkpath(caminhos::paraHost(caminhos::pastaDe(base)));
    QString logico = base;
    for (int n = 2; ::mkdir(QFile::encodeName(caminhos::paraHost(logico)).constData(), 0700) != 0; ++n) {
        if (errno != EEXIST)
            throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Não foi possível criar a pasta: ") + logico);
        logico = base + u'-' + QString::number(n);
    }
    return logico;
}

// A replaced file and the copy that puts it back.
struct Substituido {
    QString logico;
    QString host;
    QString copia;  // host path in the emergency folder; empty when nothing was installed
    bool banco;     // put back through SQLite; otherwise by bytes
};

void desfazerUm(const Substituido& feito) {
    recusarLinksNoCaminho(feito.logico);  // planted since the file was replaced
    if (feito.copia.isEmpty()) {
        if (!QFile::remove(feito.host) && QFileInfo::exists(feito.host))
            throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Não foi possível apagar: ") + caminhos::paraLogico(feito.host));
    } else if (feito.banco) {
        const Banco de(feito.copia, SQLITE_OPEN_READONLY);
        const Banco para(feito.host, SQLITE_OPEN_READWRITE);
        if (const int r = copiarBanco(de.get(), para.get(), 60000); r != SQLITE_DONE)
            falharCopia(r, caminhos::paraLogico(feito.host));
    } else {
        substituirArquivo(feito.host, modoInstalado(feito.copia, 0644),
                          [&](ArquivoProvisorio& a) { copiarConteudo(feito.copia, a); });
    }
}

// Puts back every replaced file, in the reverse order; one that cannot be put back does not stop
// the others. Raises Erro naming every failure.
void desfazer(const std::vector<Substituido>& feitos) {
    QStringList falhas;
    for (auto it = feitos.rbegin(); it != feitos.rend(); ++it) {
        try {
            desfazerUm(*it);
        } catch (const std::exception& e) {
            falhas << textoDe(e);
        }
    }
    if (!falhas.isEmpty())
        throw Erro(erros::ErroAcessoCaminho, falhas.join(QStringLiteral("; ")));
}

// A file just put in place by the restore, read for its first bytes.
bool arquivoDoAccess(const QString& host) {
    QFile arquivo(host);
    char cabecalho[20] = {};
    return arquivo.open(QIODevice::ReadOnly) && arquivo.read(cabecalho, sizeof cabecalho) == qint64(sizeof cabecalho) &&
           cabecalhoDoAccess(cabecalho);
}


class Restauracao {
public:
    Restauracao(const PedidoRestauracao& pedido, const PlanoRestauracao& plano, ResultadoRestauracao& resultado,
                TravaElovia3& trava)
        : pedido_(pedido), plano_(plano), resultado_(resultado), trava_(trava), zip_(abrirZip(plano.arquivoHost)) {
        if (const auto servidor = servidorDaInstalacao(plano.instalacao)) {
            servidorEmUso_ = servidor->uri;
            carga_.emplace(*servidor, pedido.agora);
        }
    }

    void executar() {
        conferirArquivo();
        // links planted since the plan refuse the restore before anything is written
        for (const ItemRestauracao& item : plano_.itens)
            recusarLinksNoCaminho(item.logico);
        resultado_.pastaEmergencia = pastaEmergenciaNova(pedido_.agora);
        emergencia_ = caminhos::paraHost(resultado_.pastaEmergencia);
        std::vector<const ItemRestauracao*> noServidor, bancos, outros;
        for (const ItemRestauracao& item : plano_.itens) {
            if (carga_ && carga_->guarda(item.logico) && carregarNoServidor(item))
                noServidor.push_back(&item);
            else
                (ehBanco(item.host) ? bancos : outros).push_back(&item);
        }
        int feitos = 0;
        const auto avancar = [&](const ItemRestauracao& item) {
            exigirTrava();
            resultado_.restaurados << item.nome;
            if (pedido_.aposSubstituir)
                pedido_.aposSubstituir(item.nome);
            if (pedido_.progresso)
                pedido_.progresso(int(++feitos * 100 / plano_.itens.size()));
        };
        if (!noServidor.empty()) {
            exigirTrava();
            carga_->trocar();
            resultado_.guardadosNoServidor = carga_->guardados();
            resultado_.copiasGuardadas += int(carga_->guardados().size());
            for (const ItemRestauracao* item : noServidor)
                avancar(*item);
        }
        // A database is kept right before it is overwritten, so that what another workstation
        // commits meanwhile is in one place or the other.
        for (const ItemRestauracao* item : bancos) {
            restaurarBanco(*item);
            avancar(*item);
        }
        // A plain file is replaced by a rename, which leaves the content kept under its second name
        // untouched: all are kept before the first is replaced.
        for (const ItemRestauracao* item : outros)
            guardarArquivo(*item);
        restaurarArquivos(outros, avancar);
        manterModoDaInstalacao(outros);
        for (const ItemRestauracao& item : plano_.itens)
            if (arquivoDoAccess(item.host))
                resultado_.bancosDoAccess << mensagemBancoDoAccess(item.logico);
    }

    // Files first, in the reverse order they were replaced; the server's databases, swapped in
    // before them, last.
    void desfazerTudo() {
        QStringList falhas;
        try {
            desfazer(feitos_);
        } catch (const Erro& e) {
            falhas << e.descricao();
        }
        try {
            if (carga_)
                carga_->desfazer();
        } catch (const std::exception& e) {
            falhas << textoDe(e);
        }
        if (!falhas.isEmpty())
            throw Erro(erros::ErroAcessoCaminho, falhas.join(QStringLiteral("; ")));
    }

private:
    QString copiaDe(const ItemRestauracao& item) const { return emergencia_ + u'/' + item.nome; }

    // A long restore keeps the lock fresh; one whose lock another process took over (it looked
    // forgotten) stops before it replaces anything more, and puts back what it replaced.
    void exigirTrava() {
        if (!trava_.renovar())
            throw Erro(erros::PermissaoNegada, QStringLiteral("a trava de ELOVIA3 passou a outro processo"));
    }

    // The archive is opened again by its name: it must be the one the plan verified, or entry i
    // would be written to the plan's entry i's place.
    void conferirArquivo() const {
        for (const ItemRestauracao& item : plano_.itens) {
            zip_stat_t st;
            if (zip_stat_index(zip_.get(), item.indice, 0, &st) != 0 || QString::fromUtf8(st.name) != item.nome ||
                st.size != item.tamanho || st.crc != item.crc)
                throw Erro(erros::ErroAcessoCaminho,
                           QStringLiteral("O arquivo compactado mudou desde a verificação; verifique-o de novo: ") + pedido_.arquivo);
        }
    }

    // A plain file keeps a second name in the emergency folder, which a rename over the first
    // leaves untouched.
    void guardarArquivo(const ItemRestauracao& item) {
        if (!QFileInfo(item.host).isFile())
            return;
        const QString copia = copiaDe(item);
        QDir().mkpath(QFileInfo(copia).absolutePath());
        if (::link(QFile::encodeName(item.host).constData(), QFile::encodeName(copia).constData()) != 0 &&
            !QFile::copy(item.host, copia))
            throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Não foi possível guardar: ") + caminhos::paraLogico(item.host));
        guardados_.insert(item.host);
        ++resultado_.copiasGuardadas;
    }

    Substituido substituidoPor(const ItemRestauracao& item, bool banco) const {
        return {item.logico, item.host, guardados_.contains(item.host) ? copiaDe(item) : QString(), banco};
    }

    void restaurarBanco(const ItemRestauracao& item) {
        exigirTrava();
        recusarLinksNoCaminho(item.logico);
        // extracted beside the database, put in place only when it is no database or the
        // installed one is damaged
        ArquivoProvisorio arquivo(item.host);
        extrair(zip_.get(), item, [&](const char* dados, std::size_t n) { arquivo.gravar(dados, n); });
        BancoExtraido extraido(arquivo);
        if (!extraido.ehBanco())
            return colocarNoLugar(item, arquivo);
        sqlite3* doArquivo = extraido.abrir(item.nome);
        const QString nome = caminhos::paraLogico(item.host);
        const Banco instalado(item.host, SQLITE_OPEN_READWRITE);
        const QString copia = copiaDe(item);
        QDir().mkpath(QFileInfo(copia).absolutePath());
        const Banco guardado(copia, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // Nothing waits between keeping the database and writing into it, so that what another
        // workstation commits is in one or the other: a lock in the way is waited for by keeping
        // the database again.
        const QDeadlineTimer prazo(pedido_.esperaBloqueioMs);
        int guardar = SQLITE_OK, restaurar = SQLITE_BUSY;
        while (ocupado(restaurar)) {
            guardar = copiarBanco(instalado.get(), guardado.get(), int(prazo.remainingTime()));
            if (guardar != SQLITE_DONE)
                break;
            restaurar = copiarBanco(doArquivo, instalado.get(), 0);
            if (ocupado(restaurar) && prazo.hasExpired())
                break;
            if (ocupado(restaurar))
                QThread::msleep(20);
        }
        if (danificado(guardar)) {
            // No workstation can use it anyway: it is kept as it is and replaced whole.
            QFile::remove(copia);
            return colocarNoLugar(item, arquivo);
        }
        if (guardar != SQLITE_DONE)
            falharCopia(guardar, nome);
        guardados_.insert(item.host);
        ++resultado_.copiasGuardadas;
        sqlite3_exec(guardado.get(), "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
        if (restaurar != SQLITE_DONE)
            falharCopia(restaurar, danificado(restaurar) ? item.nome + QStringLiteral(" (no arquivo compactado)") : nome);
        feitos_.push_back(substituidoPor(item, true));
    }

    // The entry, when it is a database, loaded into the server; false when it is none (a damaged
    // file, an old engine's database), which goes in as a file.
    bool carregarNoServidor(const ItemRestauracao& item) {
        exigirTrava();
        const QTemporaryDir pasta;
        if (!pasta.isValid())
            throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Sem pasta temporária para ") + item.nome);
        const QString extraido = pasta.filePath(QStringLiteral("banco.mdb"));
        {
            QFile arquivo(extraido);
            if (!arquivo.open(QIODevice::WriteOnly))
                throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Sem pasta temporária para ") + item.nome);
            extrair(zip_.get(), item, [&](const char* dados, std::size_t n) {
                if (arquivo.write(dados, qint64(n)) != qint64(n))
                    throw Erro(erros::ErroAcessoCaminho, arquivo.errorString() + QStringLiteral(": ") + item.nome);
            });
        }
        if (!ehBanco(extraido))
            return false;
        carga_->carregar(item.logico, extraido);
        return true;
    }

    // The installation's PAINEL.INI, restored from an archive of the other mode, would move its
    // databases to where they are not: it keeps saying where they are.
    void manterModoDaInstalacao(const std::vector<const ItemRestauracao*>& restaurados) {
        for (const ItemRestauracao* item : restaurados) {
            if (item->naInstalacao.compare(QLatin1String("PAINEL.INI"), Qt::CaseInsensitive) != 0 ||
                DadosInstalacao::ler(item->logico).servidorBanco == servidorEmUso_)
                continue;
            if (!GravarIni(QStringLiteral("BANCO"), QStringLiteral("Servidor"), servidorEmUso_, item->logico))
                throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Não foi possível gravar ") + item->logico);
        }
    }

    // What was extracted for `item` renamed over the installed file, which is kept first.
    void colocarNoLugar(const ItemRestauracao& item, ArquivoProvisorio& arquivo) {
        guardarArquivo(item);
        arquivo.definirModo(modoInstalado(item.host, item.modo));
        arquivo.confirmar();
        feitos_.push_back(substituidoPor(item, false));
    }

    // Plain files go in by batches: a batch is written under no names, flushed to disk in one step,
    // then renamed into place, so that it costs one flush of the file system and one per folder
    // instead of two per file. A batch holds a descriptor per file.
    void restaurarArquivos(const std::vector<const ItemRestauracao*>& itens,
                           const std::function<void(const ItemRestauracao&)>& avancar) {
        constexpr std::size_t Lote = 256;
        for (std::size_t inicio = 0; inicio < itens.size(); inicio += Lote) {
            const std::size_t fim = std::min(itens.size(), inicio + Lote);
            std::vector<std::unique_ptr<ArquivoProvisorio>> novos;
            QSet<QString> pastas;
            for (std::size_t i = inicio; i < fim; ++i) {
                recusarLinksNoCaminho(itens[i]->logico);
                const QString pasta = QFileInfo(itens[i]->host).absolutePath();
                QDir().mkpath(pasta);
                pastas.insert(pasta);
                ArquivoProvisorio& novo = *novos.emplace_back(std::make_unique<ArquivoProvisorio>(itens[i]->host));
                extrair(zip_.get(), *itens[i], [&](const char* dados, std::size_t n) { novo.gravar(dados, n); });
                novo.definirModo(modoInstalado(itens[i]->host, itens[i]->modo));
            }
            for (const QString& pasta : pastas)
                sincronizarSistema(pasta);
            exigirTrava();
            for (std::size_t i = inicio; i < fim; ++i) {
                novos[i - inicio]->confirmarSemSincronizar();
                feitos_.push_back(substituidoPor(*itens[i], false));
                avancar(*itens[i]);
            }
            for (const QString& pasta : pastas)
                sincronizarPasta(pasta);
        }
    }

    const PedidoRestauracao& pedido_;
    const PlanoRestauracao& plano_;
    ResultadoRestauracao& resultado_;
    TravaElovia3& trava_;
    Zip zip_;
    QString emergencia_;
    QSet<QString> guardados_;  // host paths whose installed version is in the emergency folder
    std::vector<Substituido> feitos_;
    QString servidorEmUso_;  // the installation's own server setting; empty for files
    std::optional<CargaNoServidor> carga_;  // with a server
};

// The installation's lock, which remote updates take too: a restore cannot undo an update
// installed while it runs, nor share the installation with another restore. Without the lock an
// update could be installed meanwhile, and undone by no one: no restore.
std::unique_ptr<TravaElovia3> travarInstalacao(const QString& logico) {
    const QString pasta = caminhos::paraHost(logico);
    recusarLinksNoCaminho(logico + u'\\' + NomeTravaElovia3);
    QDir().mkpath(pasta);
    TravaElovia3::Tentativa tentativa = TravaElovia3::obter(pasta);
    if (tentativa.ocupada)
        throw Erro(erros::PermissaoNegada,
                   QStringLiteral("Outra restauração ou atualização está em andamento em %1; tente de novo quando ela terminar")
                       .arg(logico));
    if (!tentativa.trava)
        throw Erro(erros::PermissaoNegada,
                   QStringLiteral("Não foi possível criar a trava de %1 (%2); a restauração não foi feita").arg(logico, tentativa.erro));
    return std::move(tentativa.trava);
}

void registrar(const PedidoRestauracao& pedido, const ResultadoRestauracao& r) {
    const QString linha =
        r.feito ? QStringLiteral("Restauração de %1: %2 arquivos restaurados, anteriores em %3")
                      .arg(pedido.arquivo)
                      .arg(r.restaurados.size())
                      .arg(r.pastaEmergencia)
                : QStringLiteral("Restauração de %1 não feita: %2").arg(pedido.arquivo, r.erro);
    try {
        texto::acrescentarLinha(local::Erros, linha);
    } catch (const Erro&) {
        // the log is a record; an unwritable one does not change the outcome
    }
}

}  // namespace

bool PedidoRestauracao::inclui(const ItemRestauracao& item) const {
    if (!bancos.isEmpty())
        return !item.naInstalacao.isEmpty() && bancos.contains(item.naInstalacao, Qt::CaseInsensitive);
    if (!escola.isEmpty())
        return item.naInstalacao.startsWith(escola + u'/', Qt::CaseInsensitive);
    return true;
}

QString outraInstalacao(const PlanoRestauracao& plano) {
    if (plano.instalacaoNoArquivo.compare(plano.instalacao, Qt::CaseInsensitive) == 0)
        return {};
    return QStringLiteral("O backup é da instalação em %1 e será restaurado na instalação em %2.")
        .arg(plano.instalacaoNoArquivo, plano.instalacao);
}

PlanoRestauracao planejarRestauracao(const PedidoRestauracao& pedido) {
    PlanoRestauracao plano;
    plano.arquivoHost = caminhos::paraHost(pedido.arquivo);
    const int verificadas = conferirArquivoZip(plano.arquivoHost, pedido.progresso ? pedido.progresso : [](int) {});
    const Zip zip = abrirZip(plano.arquivoHost);
    if (zip_get_num_entries(zip.get(), 0) != verificadas)
        throw Erro(erros::ErroAcessoCaminho,
                   QStringLiteral("Arquivo compactado com defeito: as entradas lidas não são as verificadas"));
    const MapaRestauracao mapa(raizesDoZip(zip.get()), pedido.programa, pedido.unidade);
    plano.instalacaoNoArquivo = mapa.instalacaoNoArquivo();
    plano.instalacao = mapa.instalacao();
    QSet<QString> escolas;
    bool daSuite = false;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip.get(), 0); ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip.get(), zip_uint64_t(i), 0, &st) != 0)
            throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Arquivo compactado com defeito: entrada %1").arg(i));
        const QString nome = QString::fromUtf8(st.name);
        if (!nomeSeguro(nome) || ehLink(zip.get(), zip_uint64_t(i)))
            throw Erro(erros::NomeArquivoIncorreto, QStringLiteral("Arquivo compactado recusado, entrada fora da instalação: ") + nome);
        // A journal is never written back: at its database's next opening it would be replayed into
        // the restored content (a damaged database's own journal is archived beside it).
        if (ehDiarioDeBanco(nome))
            continue;
        const QStringList partes = nome.split(u'/');
        // the name is also that of the copy kept in the emergency folder
        if (!std::all_of(partes.cbegin(), partes.cend(), [](const QString& parte) { return nomeCabe(parte); }))
            throw Erro(erros::NomeArquivoIncorreto,
                       QStringLiteral("Arquivo compactado recusado, nome longo demais para o sistema de arquivos: ") + nome);
        const std::optional<QString> naInstalacao = mapa.naInstalacao(nome);
        daSuite = daSuite || naInstalacao.has_value();
        if (const QString escola = escolaDaEntrada(naInstalacao.value_or(QString())); !escola.isEmpty())
            escolas.insert(escola);
        // The installation's lock, archived by a backup made while someone held it: the restore
        // holds it itself, and one put back over it would let another process take it meanwhile.
        if (nome.endsWith(u'/') || naInstalacao == NomeTravaElovia3)
            continue;
        ItemRestauracao item;
        item.nome = nome;
        item.naInstalacao = naInstalacao.value_or(QString());
        if (!pedido.inclui(item))
            continue;
        item.logico = mapa.destino(nome);
        recusarNomesLongos(item.logico);
        recusarLinksNoCaminho(item.logico);
        item.host = caminhos::paraHost(item.logico);
        item.indice = zip_uint64_t(i);
        item.tamanho = st.size;
        item.crc = st.crc;
        item.modo = modoNoArquivo(zip.get(), zip_uint64_t(i), item.modo);
        item.data = QDateTime::fromSecsSinceEpoch(st.mtime);
        const QFileInfo instalado(item.host);
        item.instalado = instalado.isFile();
        item.tamanhoInstalado = item.instalado ? std::uint64_t(instalado.size()) : 0;
        item.dataInstalada = instalado.lastModified();
        plano.itens.push_back(item);
    }
    if (const auto servidor = servidorDaInstalacao(plano.instalacao)) {
        QStringList noServidor;
        for (const QString& caminho : bancosNoServidor(*servidor))
            noServidor << esquemaDoCaminho(servidor->caminhoBase, caminho).value_or(QString());
        for (ItemRestauracao& item : plano.itens)
            if (const auto esquema = esquemaDoCaminho(servidor->caminhoBase, item.logico); esquema && noServidor.contains(*esquema))
                item.instalado = item.noServidor = true;
    }
    recusarLinksNoCaminho(PastaEmergencia);
    if (!daSuite)
        throw Erro(erros::NomeArquivoIncorreto,
                   QStringLiteral("Arquivo compactado recusado, não é um backup da instalação (nada em %1): %2")
                       .arg(mapa.instalacaoNoArquivo(), pedido.arquivo));
    for (const QString& banco : pedido.bancos)
        if (std::none_of(plano.itens.begin(), plano.itens.end(),
                         [&](const ItemRestauracao& item) { return item.naInstalacao.compare(banco, Qt::CaseInsensitive) == 0; }))
            throw Erro(erros::ArquivoNaoEncontrado, QStringLiteral("Banco de dados não está no backup: ") + banco);
    plano.escolas = escolas.values();
    plano.escolas.sort(Qt::CaseInsensitive);
    if (plano.itens.empty())
        throw Erro(erros::ArquivoNaoEncontrado, QStringLiteral("Nada a restaurar neste arquivo compactado: ") + pedido.arquivo);
    return plano;
}

ResultadoRestauracao restaurar(const PedidoRestauracao& pedido, const PlanoRestauracao& plano) {
    ResultadoRestauracao resultado;
    PlanoRestauracao escolhido = plano;
    std::erase_if(escolhido.itens, [&](const ItemRestauracao& item) { return !pedido.inclui(item); });
    std::unique_ptr<TravaElovia3> trava;
    std::unique_ptr<Restauracao> restauracao;
    try {
        if (escolhido.itens.empty())
            throw Erro(erros::ArquivoNaoEncontrado, QStringLiteral("Nada escolhido para restaurar de ") + pedido.arquivo);
        trava = travarInstalacao(plano.instalacao);
        restauracao = std::make_unique<Restauracao>(pedido, escolhido, resultado, *trava);
        restauracao->executar();
        resultado.feito = true;
    } catch (const std::exception& e) {
        resultado.erro = textoDe(e);
        resultado.restaurados.clear();
        resultado.guardadosNoServidor.clear();
        if (restauracao) {
            try {
                restauracao->desfazerTudo();
            } catch (const Erro& d) {
                resultado.erro += QStringLiteral("; ao desfazer: ") + d.descricao() +
                                  QStringLiteral(" (os anteriores estão em ") + resultado.pastaEmergencia + u')';
            }
        }
    }
    registrar(pedido, resultado);
    return resultado;
}

}  // namespace painel::backup
