#pragma once

// A folder of its own for the harnesses that read and write files, removed when the run ends. In
// memory where the system offers it: the writers sync every file they replace, and a disk would
// make each run a thousand times slower.

#include "apoio_fuzz.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace fuzz {

inline const QString& pastaTrabalho() {
    static QTemporaryDir pasta(QDir(QStringLiteral("/dev/shm")).exists()
                                   ? QStringLiteral("/dev/shm/painel-fuzz-XXXXXX")
                                   : QDir::tempPath() + QStringLiteral("/painel-fuzz-XXXXXX"));
    static const QString caminho = pasta.path();
    return caminho;
}

// The input's file, written whole before the code under test reads it.
inline void gravarArquivo(const QString& arquivo, const QByteArray& bytes) {
    QFile f(arquivo);
    EXIGIR(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size());
}

inline QByteArray conteudoDe(const QString& arquivo) {
    QFile f(arquivo);
    EXIGIR(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

}  // namespace fuzz
