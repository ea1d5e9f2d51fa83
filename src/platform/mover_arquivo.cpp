/*
 * Moves and names files on the host without losing the original: existeEntrada probes with lstat,
 * moverArquivo renames or copies across file systems, and porNoLugar gives a finished file its
 * final name without overwriting. porNoLugar tries renameat2 with RENAME_NOREPLACE, then a hard
 * link, then a plain rename after checking the name is free, and reports failure by throwing Erro.
 */
#include "platform/mover_arquivo.h"

#include "platform/erro.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace painel {

bool existeEntrada(const QString& host) {
    struct stat st {};
    // lstat, so a dangling link or a FIFO still counts as an entry.
    return ::lstat(QFile::encodeName(host).constData(), &st) == 0;
}

bool moverArquivo(const QString& origem, const QString& destino) {
    if (std::rename(QFile::encodeName(origem).constData(), QFile::encodeName(destino).constData()) == 0)
        return true;
    // Another file system: a copy that is complete before the original goes.
    if (errno != EXDEV || !QFile::copy(origem, destino))
        return false;
    // The copy is already complete here; if removing the original fails, both files exist and the
    // answer is false.
    return QFile::remove(origem);
}

void porNoLugar(const QString& provisorio, const QString& destino) {
    const QByteArray de = QFile::encodeName(provisorio), para = QFile::encodeName(destino);
    // The errors are built only when thrown, so falhou reads errno at the moment of the failure.
    const auto ocupado = [&] { return Erro(erros::ArquivoJaExiste, QStringLiteral("O arquivo '%1' já existe.").arg(destino)); };
    const auto falhou = [&] {
        return Erro(erros::PermissaoNegada, QStringLiteral("Não foi possível dar ao banco novo o nome '%1': %2.")
                                                .arg(destino, QString::fromLocal8Bit(std::strerror(errno))));
    };
    if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, para.constData(), RENAME_NOREPLACE) == 0) return;
    if (errno == EEXIST) throw ocupado();
    // EINVAL, ENOSYS and ENOTSUP mean the kernel or file system does not support the flag; only
    // then does the link path run.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) throw falhou();
    // Folders without RENAME_NOREPLACE: a hard link fails when the name is taken.
    if (::link(de.constData(), para.constData()) == 0) {
        ::unlink(de.constData());
        return;
    }
    // A link that failed for another reason (a file system without hard links) falls back to a
    // plain rename once lstat sees the name free.
    if (errno == EEXIST || existeEntrada(destino)) throw ocupado();
    if (::rename(de.constData(), para.constData()) != 0) throw falhou();
}

}  // namespace painel
