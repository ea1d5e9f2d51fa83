/*
 * Reads host files without ever blocking on a special file: each reader opens with O_NONBLOCK and
 * uses fstat on the open descriptor to accept only a regular file. lerArquivoComum tells a missing
 * file apart from one that exists but could not be read and fills ArquivoLido accordingly.
 * inicioDeArquivoComum reads just a prefix with pread and refuses a final link.
 * arquivosComunsAbaixo walks a folder tree listing plain files without following links.
 */
#include "platform/leitura.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace painel {
namespace {

// The errno text as strerror gives it, decoded with the local 8-bit encoding.
QString textoDoErro(int codigo) { return QString::fromLocal8Bit(std::strerror(codigo)); }

}  // namespace

ArquivoLido lerArquivoComum(const QString& host) {
    ArquivoLido lido;
    // O_NONBLOCK: opening a FIFO with no writer returns at once; it is then refused by fstat.
    const int d = ::open(QFile::encodeName(host).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (d < 0) {
        const int codigo = errno;
        // ENOENT and ENOTDIR mean nothing is at the path (a file used as a folder, as in
        // "a.txt/x", gives ENOTDIR); any other errno, such as EACCES or ELOOP, means an entry is
        // there but could not be opened.
        lido.existe = codigo != ENOENT && codigo != ENOTDIR;
        if (lido.existe)
            lido.erro = textoDoErro(codigo);
        return lido;
    }
    lido.existe = true;
    QFile arquivo;
    // With AutoCloseHandle an opened QFile owns d and closes it when it is destroyed, so the
    // success path has no ::close of its own.
    if (!arquivo.open(d, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        lido.erro = arquivo.errorString();
        ::close(d);
        return lido;
    }
    struct stat st {};
    // fstat checks the very entry that was opened, not a name that could be swapped between a
    // check and the read.
    if (::fstat(d, &st) != 0)
        lido.erro = textoDoErro(errno);
    else if (!S_ISREG(st.st_mode))
        lido.erro = QStringLiteral("não é um arquivo comum");
    else
        lido.conteudo = arquivo.readAll();
    // readAll reports a failed read only through error(); the partial content is dropped so a
    // failed read never returns half a file.
    if (lido.erro.isEmpty() && arquivo.error() != QFileDevice::NoError) {
        lido.erro = arquivo.errorString();
        lido.conteudo.clear();
    }
    return lido;
}

QByteArray inicioDeArquivoComum(const QString& host, qsizetype tamanho) {
    // O_NOFOLLOW makes open fail when the last component is a link, and the answer is then empty.
    const int d = ::open(QFile::encodeName(host).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (d < 0)
        return {};
    // Allocated at full size and cut at 110 to what was read: for tamanho 512 and a 100-byte file,
    // pread returns 0 at offset 100 and 100 bytes are kept.
    QByteArray inicio(tamanho, Qt::Uninitialized);
    qsizetype lidos = 0;
    struct stat st {};
    if (::fstat(d, &st) == 0 && S_ISREG(st.st_mode)) {
        while (lidos < tamanho) {
            const ssize_t n = ::pread(d, inicio.data() + lidos, size_t(tamanho - lidos), off_t(lidos));
            // An interrupted read is retried; any other error or the end of the file ends the loop
            // with what was read so far.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            lidos += n;
        }
    }
    ::close(d);
    inicio.truncate(lidos);
    return inicio;
}

QStringList arquivosComunsAbaixo(const QString& pastaHost) {
    QStringList arquivos;
    // Without QDir::System, FIFOs, sockets and devices are left out; Hidden keeps dot-files in the
    // list.
    QDirIterator it(pastaHost, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext())
        arquivos << it.next();
    return arquivos;
}

}  // namespace painel
