/*
 * Restores files from a backup zip onto an installation. planejarRestauracao verifies the archive
 * and refuses the whole archive if any entry name would leave the drive or is a link. It then
 * lists each selected entry with its target path and the state of the installed file. restaurar
 * filters that plan by the request and keeps a copy of every installed target in a new emergency
 * folder. It then writes databases through SQLite's backup API and plain files by renaming new
 * files over the old ones. Any Erro undoes the replacements in reverse order, and every outcome is
 * appended to the error log.
 */
#include "backup/restauracao.h"

#include "backup/arquivo_provisorio.h"
#include "backup/conferencia_zip.h"
#include "backup/descritor.h"
#include "backup/falha_sistema.h"
#include "platform/caminhos.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "startup/estado.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <algorithm>
#include <memory>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace painel::backup {
namespace {

// Both header checks compare all 16 bytes, so a file shorter than that is never taken for a
// database.
constexpr char CabecalhoSqlite[] = "SQLite format 3";  // with its NUL: the first 16 bytes of a database

// zip_discard closes the archive without writing anything back; the archive is only read here.
struct FecharZip {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct FecharEntrada {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using Zip = std::unique_ptr<zip_t, FecharZip>;

Zip abrirZip(const QString& host) {
    int codigo = 0;
    // The libzip error code is not reported; any failure to open becomes the same Erro.
    Zip zip(zip_open(QFile::encodeName(host).constData(), ZIP_RDONLY, &codigo));
    if (!zip)
        throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Arquivo compactado com defeito: ") + host);
    return zip;
}

// The archive is not trusted: a name must be a plain path below the drive's root.
bool nomeSeguro(const QString& nome) {
    // For example, "a/../b" and "a//b" are refused and "dir/" passes as a folder entry; " .. " is
    // refused too, since each part is trimmed before the check.
    if (nome.isEmpty() || nome.startsWith(u'/') || nome.startsWith(u'\\') || nome.contains(u':'))
        return false;
    for (const QChar c : nome)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    // Backslashes count as separators, just as slashes do.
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
    // Attributes that cannot be read count as a link, so the entry is refused.
    if (zip_file_get_external_attributes(zip, indice, 0, &sistema, &atributos) != 0)
        return true;
    // Entries made on Unix keep the file mode in the upper 16 bits; an entry from any other system
    // is taken as not a link.
    return sistema == ZIP_OPSYS_UNIX && ((atributos >> 16) & S_IFMT) == S_IFLNK;
}

bool ehBanco(const QString& host) {
    QFile f(host);
    // A file that cannot be opened reads as not a database.
    return f.open(QIODevice::ReadOnly) && f.read(sizeof CabecalhoSqlite) == QByteArray(CabecalhoSqlite, sizeof CabecalhoSqlite);
}

// A connection that closes itself.
class Banco {
public:
    Banco(const QString& host, int modo) {
        if (sqlite3_open_v2(QFile::encodeName(host).constData(), &db_, modo | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            falhar(host);
    }
    ~Banco() { sqlite3_close(db_); }
    Banco(const Banco&) = delete;
    Banco& operator=(const Banco&) = delete;
    sqlite3* get() const { return db_; }
    // Uses SQLite's own message when a handle exists, or a fixed text otherwise, and appends the
    // path.
    [[noreturn]] void falhar(const QString& onde) const {
        throw Erro(erros::BancoNaoAbre, QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : "sem memória") + QStringLiteral(": ") + onde);
    }

private:
    sqlite3* db_ = nullptr;
};

// One committed state of `de` written into `destino` through SQLite, in one transaction of the
// destination. A lock held by another connection is waited for until `esperaMs` has passed.
void copiarBanco(sqlite3* de, const QString& destino, bool criar, int esperaMs) {
    Banco para(destino, SQLITE_OPEN_READWRITE | (criar ? SQLITE_OPEN_CREATE : 0));
    // Each handle waits 100 ms on a busy lock inside a single step; the loop below retries beyond
    // that.
    sqlite3_busy_timeout(para.get(), 100);
    sqlite3_busy_timeout(de, 100);
    sqlite3_backup* copia = sqlite3_backup_init(para.get(), "main", de, "main");
    if (!copia)
        para.falhar(destino);
    QDeadlineTimer prazo(esperaMs);
    int r = SQLITE_OK;
    do {
        // A step count of -1 copies all pages in one step, so the destination gets one consistent
        // state of the source.
        r = sqlite3_backup_step(copia, -1);
        // On busy or locked, the step is retried every 20 ms until the deadline; SQLITE_OK steps
        // again, and SQLITE_DONE or any other code ends the loop.
        if ((r == SQLITE_BUSY || r == SQLITE_LOCKED) && !prazo.hasExpired())
            QThread::msleep(20);
        else if (r != SQLITE_OK)
            break;
    } while (true);
    sqlite3_backup_finish(copia);
    // Still busy after the deadline: the lock is reported under the destination's logical path.
    if (r == SQLITE_BUSY || r == SQLITE_LOCKED)
        throw Erro(erros::BancoBloqueado, QStringLiteral("Banco de dados em uso em outra estação: ") + caminhos::paraLogico(destino));
    if (r != SQLITE_DONE)
        para.falhar(destino);
    // A created copy is switched to the rollback journal, whatever mode the copied pages carried.
    if (criar)
        sqlite3_exec(para.get(), "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
}

void copiarBanco(const QString& origem, const QString& destino, bool criar, int esperaMs) {
    const Banco de(origem, SQLITE_OPEN_READONLY);
    copiarBanco(de.get(), destino, criar, esperaMs);
}

// A database extracted from the archive into a file without a name, so that a restore killed
// meanwhile leaves nothing behind. SQLite cannot open such a file by a path (it resolves
// /proc/self/fd links to the unlinked name); it reads the file in place through a read-only
// mapping instead.
class BancoExtraido {
public:
    // The descriptor closes when the constructor ends; the mapping stays valid on its own until
    // munmap.
    explicit BancoExtraido(const ArquivoProvisorio& arquivo) : tamanho_(arquivo.tamanho()) {
        const Descritor leitura(arquivo.abrirLeitura());
        if (tamanho_ >= sizeof CabecalhoSqlite)
            mapa_ = ::mmap(nullptr, tamanho_, PROT_READ, MAP_SHARED, leitura.get(), 0);
        if (mapa_ == MAP_FAILED)
            lancarFalhaSistema(errno, QStringLiteral("banco extraído"));
    }
    ~BancoExtraido() {
        // The connection is closed before the mapping is removed, because it reads the mapped
        // bytes directly.
        sqlite3_close(banco_);
        if (mapa_ != MAP_FAILED)
            ::munmap(mapa_, tamanho_);
    }
    BancoExtraido(const BancoExtraido&) = delete;
    BancoExtraido& operator=(const BancoExtraido&) = delete;

    bool ehBanco() const {
        return mapa_ != MAP_FAILED && std::memcmp(mapa_, CabecalhoSqlite, sizeof CabecalhoSqlite) == 0;
    }
    // The connection reads the mapped bytes in place: deserialize runs with the READONLY flag and
    // without FREEONCLOSE, so SQLite neither writes to those bytes nor frees them.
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
void substituirArquivo(const QString& alvo, const std::function<void(ArquivoProvisorio&)>& escrever) {
    // Missing folders are created first; confirmar renames the new file over the target only after
    // escrever has returned.
    QDir().mkpath(QFileInfo(alvo).absolutePath());
    ArquivoProvisorio novo(alvo);
    escrever(novo);
    novo.confirmar();
}

void copiarConteudo(const QString& origem, ArquivoProvisorio& destino) {
    QFile f(origem);
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Não foi possível ler: ") + caminhos::paraLogico(origem));
    // Copies in blocks of 1 MiB.
    QByteArray bloco(1 << 20, Qt::Uninitialized);
    for (qint64 n; (n = f.read(bloco.data(), bloco.size())) > 0;)
        destino.gravar(bloco.constData(), std::size_t(n));
}

void extrair(zip_t* zip, const ItemRestauracao& item, const std::function<void(const char*, std::size_t)>& gravar) {
    const std::unique_ptr<zip_file_t, FecharEntrada> entrada(zip_fopen_index(zip, item.indice, 0));
    if (!entrada)
        throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Arquivo compactado com defeito: ") + item.nome);
    QByteArray bloco(1 << 20, Qt::Uninitialized);
    // zip_fread returns 0 at the end of the entry and a negative count when the entry is damaged.
    for (zip_int64_t n; (n = zip_fread(entrada.get(), bloco.data(), zip_uint64_t(bloco.size()))) != 0;) {
        if (n < 0)
            throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Arquivo compactado com defeito: ") + item.nome);
        gravar(bloco.constData(), std::size_t(n));
    }
}

QString pastaEmergenciaNova(const QDateTime& agora) {
    // The name goes down to the second; a second restore within the same second gets -2, then -3,
    // and so on.
    const QString base = QStringLiteral("C:\\ELOVIA\\EMERGENCIA\\RESTAURACAO-") + agora.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString logico = base;
    for (int n = 2; QFileInfo::exists(caminhos::paraHost(logico)); ++n)
        logico = base + u'-' + QString::number(n);
    if (!QDir().mkpath(caminhos::paraHost(logico)))
        throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Não foi possível criar a pasta: ") + logico);
    return logico;
}

// A replaced file and the copy that puts it back.
struct Substituido {
    QString host;
    QString copia;  // host path in the emergency folder; empty when nothing was installed
    // Chooses how desfazer puts the file back: through SQLite into the live database, or by a file
    // rename.
    bool banco;
};

// Walks in reverse, so the latest replacement is undone first. A missing copy means the target did
// not exist before, so the target is removed. Databases are written back into the existing file,
// never created, with up to 60000 ms of waiting for locks; plain files are put back by copy and
// rename.
void desfazer(const std::vector<Substituido>& feitos) {
    for (auto it = feitos.rbegin(); it != feitos.rend(); ++it) {
        if (it->copia.isEmpty())
            QFile::remove(it->host);
        else if (it->banco)
            copiarBanco(it->copia, it->host, false, 60000);
        else
            substituirArquivo(it->host, [&](ArquivoProvisorio& a) { copiarConteudo(it->copia, a); });
    }
}

class Restauracao {
public:
    // Keeps references to the request, the plan and the result, which must outlive it; the archive
    // opens here, and a failure throws before anything is touched.
    Restauracao(const PedidoRestauracao& pedido, const PlanoRestauracao& plano, ResultadoRestauracao& resultado)
        : pedido_(pedido), plano_(plano), resultado_(resultado), zip_(abrirZip(plano.arquivoHost)) {}

    void executar() {
        resultado_.pastaEmergencia = pastaEmergenciaNova(pedido_.agora);
        emergencia_ = caminhos::paraHost(resultado_.pastaEmergencia);
        // Every replaced version is kept before the first one is overwritten.
        std::vector<const ItemRestauracao*> bancos, outros;
        for (const ItemRestauracao& item : plano_.itens)
            (item.instalado && ehBanco(item.host) ? bancos : outros).push_back(&item);
        for (const ItemRestauracao& item : plano_.itens)
            guardar(item);
        int feitos = 0;
        // Counts both kinds of item in one progress figure: with 3 items it reports 33, 66 and
        // 100.
        const auto avancar = [&](const ItemRestauracao& item) {
            resultado_.restaurados << item.nome;
            if (pedido_.aposSubstituir)
                pedido_.aposSubstituir(item.nome);
            if (pedido_.progresso)
                pedido_.progresso(int(++feitos * 100 / plano_.itens.size()));
        };
        for (const ItemRestauracao* item : bancos) {
            restaurarBanco(*item);
            avancar(*item);
        }
        restaurarArquivos(outros, avancar);
    }

    void desfazerTudo() { desfazer(feitos_); }

private:
    QString copiaDe(const ItemRestauracao& item) const { return emergencia_ + u'/' + item.nome; }

    // Files not on the drive have nothing to keep. When the hard link fails, for example across
    // file systems, the file is copied instead.
    void guardar(const ItemRestauracao& item) {
        if (!item.instalado)
            return;
        // The copy mirrors the entry's name under the emergency folder.
        const QString copia = copiaDe(item);
        QDir().mkpath(QFileInfo(copia).absolutePath());
        // A plain file is replaced by a rename, which leaves its old content untouched under any
        // other name it has: a second name in the emergency folder keeps it without copying.
        if (ehBanco(item.host))
            copiarBanco(item.host, copia, true, pedido_.esperaBloqueioMs);
        else if (::link(QFile::encodeName(item.host).constData(), QFile::encodeName(copia).constData()) != 0 &&
                 !QFile::copy(item.host, copia))
            throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Não foi possível guardar: ") + caminhos::paraLogico(item.host));
        ++resultado_.copiasGuardadas;
    }

    void restaurarBanco(const ItemRestauracao& item) {
        // extracted beside the database, never put in place
        ArquivoProvisorio arquivo(item.host);
        extrair(zip_.get(), item, [&](const char* dados, std::size_t n) { arquivo.gravar(dados, n); });
        BancoExtraido extraido(arquivo);
        // When the bytes are not a database, the entry is extracted a second time and replaces the
        // file as plain content.
        if (!extraido.ehBanco()) {
            // what the archive holds under a database's name is not one: it replaces the file
            return restaurarArquivo(item);
        }
        // Written into the live database through SQLite, with lock waiting, so other connections
        // see one transaction rather than a swapped file.
        copiarBanco(extraido.abrir(item.nome), item.host, false, pedido_.esperaBloqueioMs);
        // Recorded only after the copy has succeeded.
        feitos_.push_back({item.host, copiaDe(item), true});
    }

    // Plain files go in by batches: a batch is written under no names, flushed to disk in one step,
    // then renamed into place, so that it costs one flush of the file system and one per folder
    // instead of two per file. A batch holds a descriptor per file.
    void restaurarArquivos(const std::vector<const ItemRestauracao*>& itens,
                           const std::function<void(const ItemRestauracao&)>& avancar) {
        // For example, 600 files make batches of 256, 256 and 88.
        constexpr std::size_t Lote = 256;
        for (std::size_t inicio = 0; inicio < itens.size(); inicio += Lote) {
            const std::size_t fim = std::min(itens.size(), inicio + Lote);
            std::vector<std::unique_ptr<ArquivoProvisorio>> novos;
            QSet<QString> pastas;
            for (std::size_t i = inicio; i < fim; ++i) {
                const QString pasta = QFileInfo(itens[i]->host).absolutePath();
                // Every target folder exists before its batch is written.
                QDir().mkpath(pasta);
                pastas.insert(pasta);
                ArquivoProvisorio& novo = *novos.emplace_back(std::make_unique<ArquivoProvisorio>(itens[i]->host));
                extrair(zip_.get(), *itens[i], [&](const char* dados, std::size_t n) { novo.gravar(dados, n); });
            }
            // Called once for each folder of the batch, before any rename.
            for (const QString& pasta : pastas)
                sincronizarSistema(pasta);
            for (std::size_t i = inicio; i < fim; ++i) {
                // novos holds the files in the same order as itens from inicio onward, hence the
                // offset.
                novos[i - inicio]->confirmarSemSincronizar();
                // Each rename is recorded at once, so an error later in the batch undoes it.
                feitos_.push_back({itens[i]->host, itens[i]->instalado ? copiaDe(*itens[i]) : QString(), false});
                avancar(*itens[i]);
            }
            for (const QString& pasta : pastas)
                sincronizarPasta(pasta);
        }
    }

    void restaurarArquivo(const ItemRestauracao& item) {
        // A single file outside the batches, used for a database entry whose content is not a
        // database.
        substituirArquivo(item.host, [&](ArquivoProvisorio& novo) {
            extrair(zip_.get(), item, [&](const char* dados, std::size_t n) { novo.gravar(dados, n); });
        });
        feitos_.push_back({item.host, item.instalado ? copiaDe(item) : QString(), false});
    }

    const PedidoRestauracao& pedido_;
    const PlanoRestauracao& plano_;
    ResultadoRestauracao& resultado_;
    Zip zip_;
    QString emergencia_;
    std::vector<Substituido> feitos_;
};

void registrar(const PedidoRestauracao& pedido, const ResultadoRestauracao& r) {
    // A success line gives the count and the emergency folder; a failure line carries the numbered
    // error text.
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

bool PedidoRestauracao::inclui(const QString& nome) const {
    // A list of databases takes precedence over a school; names are compared without regard to
    // case.
    if (!bancos.isEmpty())
        return bancos.contains(nome, Qt::CaseInsensitive);
    // Only entries under that school's folder match, by prefix and without regard to case.
    if (!escola.isEmpty())
        return nome.startsWith(QStringLiteral("ELOVIA3/") + escola + u'/', Qt::CaseInsensitive);
    return true;
}

PlanoRestauracao planejarRestauracao(const PedidoRestauracao& pedido) {
    PlanoRestauracao plano;
    plano.arquivoHost = caminhos::paraHost(pedido.arquivo);
    // The whole archive is verified before its entries are read; without a progress callback, one
    // that does nothing is passed.
    conferirArquivoZip(plano.arquivoHost, pedido.progresso ? pedido.progresso : [](int) {});
    const Zip zip = abrirZip(plano.arquivoHost);
    QSet<QString> escolas;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip.get(), 0); ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip.get(), zip_uint64_t(i), 0, &st) != 0)
            throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Arquivo compactado com defeito: entrada %1").arg(i));
        const QString nome = QString::fromUtf8(st.name);
        // One unsafe name or link refuses the whole archive, even if the request leaves that entry
        // out.
        if (!nomeSeguro(nome) || ehLink(zip.get(), zip_uint64_t(i)))
            throw Erro(erros::NomeArquivoIncorreto, QStringLiteral("Arquivo compactado recusado, entrada fora da instalação: ") + nome);
        const QStringList partes = nome.split(u'/');
        // Schools are gathered from every entry before the filter below, so the plan lists all of
        // the archive's schools.
        if (partes.size() > 2 && partes[0].compare(QLatin1String("ELOVIA3"), Qt::CaseInsensitive) == 0 &&
            partes[2].compare(QLatin1String("E3BASICO"), Qt::CaseInsensitive) == 0)
            escolas.insert(partes[1]);
        // Folder entries end with a slash and are not restored themselves; writing their files
        // creates the folders.
        if (nome.endsWith(u'/') || !pedido.inclui(nome))
            continue;
        ItemRestauracao item;
        item.nome = nome;
        // The target is the request's drive plus the entry path written with backslashes, then
        // mapped to the host.
        item.host = caminhos::paraHost(pedido.unidade + u'\\' + QString(nome).replace(u'/', u'\\'));
        item.indice = zip_uint64_t(i);
        item.tamanho = st.size;
        item.data = QDateTime::fromSecsSinceEpoch(st.mtime);
        const QFileInfo instalado(item.host);
        // Only a regular file counts as installed; a folder of that name does not.
        item.instalado = instalado.isFile();
        item.tamanhoInstalado = item.instalado ? std::uint64_t(instalado.size()) : 0;
        item.dataInstalada = instalado.lastModified();
        plano.itens.push_back(item);
    }
    plano.escolas = escolas.values();
    plano.escolas.sort(Qt::CaseInsensitive);
    // Checked after the loop, so an archive that holds only folders, or one the filter empties, is
    // an error.
    if (plano.itens.empty())
        throw Erro(erros::ArquivoNaoEncontrado, QStringLiteral("Nada a restaurar neste arquivo compactado: ") + pedido.arquivo);
    return plano;
}

ResultadoRestauracao restaurar(const PedidoRestauracao& pedido, const PlanoRestauracao& plano) {
    ResultadoRestauracao resultado;
    // The plan is filtered again, so a plan made for a wider request can be reused for a narrower
    // one.
    PlanoRestauracao escolhido = plano;
    std::erase_if(escolhido.itens, [&](const ItemRestauracao& item) { return !pedido.inclui(item.nome); });
    std::unique_ptr<Restauracao> restauracao;
    try {
        // Raised before Restauracao exists, so there is nothing to undo.
        if (escolhido.itens.empty())
            throw Erro(erros::ArquivoNaoEncontrado, QStringLiteral("Nada escolhido para restaurar de ") + pedido.arquivo);
        restauracao = std::make_unique<Restauracao>(pedido, escolhido, resultado);
        restauracao->executar();
        resultado.feito = true;
    } catch (const Erro& e) {
        resultado.erro = QString::number(e.numero()) + QStringLiteral(" - ") + e.descricao();
        // A failed restore reports no file as restored, even after an undo that itself failed.
        resultado.restaurados.clear();
        if (restauracao) {
            try {
                // Runs only when the Restauracao was built; a failure to open the archive leaves
                // nothing to undo.
                restauracao->desfazerTudo();
            } catch (const Erro& d) {
                // An undo error keeps the first error and points to the emergency folder that
                // holds the earlier files.
                resultado.erro += QStringLiteral("; ao desfazer: ") + d.descricao() +
                                  QStringLiteral(" (os anteriores estão em ") + resultado.pastaEmergencia + u')';
            }
        }
    }
    // Both success and failure are logged.
    registrar(pedido, resultado);
    return resultado;
}

}  // namespace painel::backup
