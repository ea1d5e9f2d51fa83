/*
 * Builds a file's new content beside its target and swaps it in with one rename. The constructor
 * opens an unnamed file in the target's folder or, where the file system refuses one, a randomly
 * named file created exclusively. gravar, gravarEm and cortar change it through that descriptor
 * and keep tamanho_ as the append point. confirmar flushes the content, names it if it has no
 * name, renames it over the target and flushes the folder. The destructor closes the descriptor
 * and, unless confirmado_ is set, unlinks any named temporary. PastaProvisoria makes a private
 * folder under the same kind of name.
 */
#include "archive/arquivo_provisorio.h"

#include "archive/falha_sistema.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace painel::backup {
namespace {

QByteArray local(const QString& caminho) { return QFile::encodeName(caminho); }

// Linux's path for an open descriptor; opening or linking it reaches the file itself, unnamed ones
// included.
QString caminhoDoDescritor(int descritor) { return QStringLiteral("/proc/self/fd/%1").arg(descritor); }

// `sincronizar` on a descriptor of the folder; EINVAL is ignored: some file systems cannot flush a
// folder.
void sincronizarPelaPasta(const QString& pasta, int (*sincronizar)(int)) {
    const int d = ::open(local(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0)
        lancarFalhaSistema(errno, pasta);
    const int resultado = sincronizar(d);
    // errno is saved before close, which may overwrite it.
    const int codigo = errno;
    ::close(d);
    if (resultado != 0 && codigo != EINVAL)
        lancarFalhaSistema(codigo, pasta);
}

QString nomeAoAcaso(const QString& alvo) {
    // Eight zero-padded hex digits of a random 32-bit value: 0x1a2b gives ".~00001a2b.tmp", 14
    // characters, as the assert checks.
    const QString sufixo = QStringLiteral(".~%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    Q_ASSERT(sufixo.size() == TamanhoSufixoProvisorio);
    return alvo + sufixo;
}

}  // namespace

ArquivoProvisorio::ArquivoProvisorio(const QString& alvoHost, unsigned modo) : alvo_(alvoHost) {
    const QString pasta = QFileInfo(alvo_).absolutePath();
    // O_TMPFILE takes the folder, not a name: the file is created there with no entry.
    descritor_ = ::open(local(pasta).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode_t(modo));
    if (descritor_ >= 0)
        return;
    // These three errnos mean the kernel or file system offers no unnamed files, so a named one is
    // tried; any other errno is raised.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        lancarFalhaSistema(errno, alvo_);
    // Only a name that already exists (EEXIST) earns another try, up to eleven names; any other
    // failure, or the eleventh EEXIST, is raised.
    for (int tentativa = 0; descritor_ < 0; ++tentativa) {
        nomeProvisorio_ = nomeAoAcaso(alvo_);
        descritor_ = ::open(local(nomeProvisorio_).constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, mode_t(modo));
        if (descritor_ < 0 && (errno != EEXIST || tentativa == 10))
            lancarFalhaSistema(errno, alvo_);
    }
}

ArquivoProvisorio::~ArquivoProvisorio() {
    if (descritor_ >= 0)
        ::close(descritor_);
    // An unnamed file vanishes on close by itself; once confirmado_ is set, the name has become
    // the target's and must stay.
    if (!confirmado_ && !nomeProvisorio_.isEmpty())
        ::unlink(local(nomeProvisorio_).constData());
}

void ArquivoProvisorio::gravarEm(std::uint64_t posicao, const void* dados, std::size_t tamanho) {
    const char* p = static_cast<const char*>(dados);
    while (tamanho > 0) {
        // pwrite leaves the descriptor's offset alone; a short write advances the pointers and
        // loops for the rest.
        const ssize_t n = ::pwrite(descritor_, p, tamanho, static_cast<off_t>(posicao));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes would loop forever, so it is reported as a full disk.
        if (n <= 0)
            lancarFalhaSistema(n < 0 ? errno : ENOSPC, alvo_);
        p += n;
        posicao += std::uint64_t(n);
        tamanho -= std::size_t(n);
    }
}

void ArquivoProvisorio::gravar(const void* dados, std::size_t tamanho) {
    // Appends at tamanho_, which cortar can lower so that later appends overwrite from there.
    gravarEm(tamanho_, dados, tamanho);
    tamanho_ += tamanho;
}

void ArquivoProvisorio::cortar(std::uint64_t posicao) {
    if (::ftruncate(descritor_, static_cast<off_t>(posicao)) != 0)
        lancarFalhaSistema(errno, alvo_);
    tamanho_ = posicao;
}

void ArquivoProvisorio::definirModo(unsigned modo) {
    if (::fchmod(descritor_, mode_t(modo)) != 0)
        lancarFalhaSistema(errno, alvo_);
}

bool ArquivoProvisorio::definirDono(unsigned dono, unsigned grupo) {
    return ::fchown(descritor_, uid_t(dono), gid_t(grupo)) == 0;
}

int ArquivoProvisorio::abrirLeitura() const {
    // Opening by path rather than duplicating gives a descriptor with its own offset; the unnamed
    // file is reached through /proc.
    const QString caminho = nomeProvisorio_.isEmpty() ? caminhoDoDescritor(descritor_) : nomeProvisorio_;
    const int d = ::open(local(caminho).constData(), O_RDONLY | O_CLOEXEC);
    if (d < 0)
        lancarFalhaSistema(errno, alvo_);
    return d;
}

void ArquivoProvisorio::confirmar() {
    // The content must be on disk before the rename makes it visible, or a crash could leave the
    // target incomplete.
    if (::fsync(descritor_) != 0)
        lancarFalhaSistema(errno, alvo_);
    confirmarSemSincronizar();
    sincronizarPasta(QFileInfo(alvo_).absolutePath());
}

void ArquivoProvisorio::confirmarSemSincronizar() {
    if (nomeProvisorio_.isEmpty()) {
        // The content gets a name beside the target only now, and only for the instant before the
        // rename; a path (not the folder's descriptor) is used so that a folder taken away meanwhile
        // fails here instead of receiving the archive wherever it went.
        const QString nome = nomeAoAcaso(alvo_);
        if (::linkat(AT_FDCWD, local(caminhoDoDescritor(descritor_)).constData(), AT_FDCWD,
                     local(nome).constData(), AT_SYMLINK_FOLLOW) != 0)
            lancarFalhaSistema(errno, alvo_);
        nomeProvisorio_ = nome;
    }
    // rename replaces the target in one step; if it fails, confirmado_ stays false and the
    // destructor removes the temporary name.
    if (::rename(local(nomeProvisorio_).constData(), local(alvo_).constData()) != 0)
        lancarFalhaSistema(errno, alvo_);
    confirmado_ = true;
}

PastaProvisoria::PastaProvisoria(const QString& alvoHost) {
    for (int tentativa = 0;; ++tentativa) {
        caminho_ = nomeAoAcaso(alvoHost);
        // 0700 keeps the folder to its owner; name collisions are retried as in the file
        // constructor, up to eleven names.
        if (::mkdir(local(caminho_).constData(), 0700) == 0)
            return;
        if (errno != EEXIST || tentativa == 10)
            lancarFalhaSistema(errno, alvoHost);
    }
}

// Removes the folder together with every file it holds.
PastaProvisoria::~PastaProvisoria() { QDir(caminho_).removeRecursively(); }

void copiarConteudo(const QString& origemHost, ArquivoProvisorio& destino) {
    // O_NOFOLLOW makes a symbolic link at the source fail instead of being followed.
    const int origem = ::open(local(origemHost).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (origem < 0)
        lancarFalhaSistema(errno, origemHost);
    // Closes the source on every exit, including a throw from gravar or lancarFalhaSistema.
    const auto fechar = qScopeGuard([origem] { ::close(origem); });
    std::vector<char> bloco(1 << 20);
    // Reads 1 MiB blocks until read returns 0 at end of file, appending each block to the
    // destination.
    for (ssize_t n; (n = ::read(origem, bloco.data(), bloco.size())) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            lancarFalhaSistema(errno, origemHost);
        destino.gravar(bloco.data(), std::size_t(n));
    }
}

// syncfs flushes the whole file system that holds the folder, reaching unnamed files that no path
// leads to.
void sincronizarSistema(const QString& pasta) { sincronizarPelaPasta(pasta, ::syncfs); }

// A folder's entries reach the disk only when the folder itself is flushed.
void sincronizarPasta(const QString& pasta) { sincronizarPelaPasta(pasta, ::fsync); }

}  // namespace painel::backup
