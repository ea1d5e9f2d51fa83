#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <cstdio>

// The Access files of the importer's tests, used where they are: ../shared/jet beside the
// repository, or the folder PAINEL_JET names.
inline QString pastaJet() {
    const QByteArray env = qgetenv("PAINEL_JET");
    return QString::fromLocal8Bit(env.isEmpty() ? QByteArray(PAINEL_JET_PADRAO) : env);
}
inline QString jet(const QString& relativo) { return pastaJet() + QLatin1Char('/') + relativo; }

// True, with one clear line, when the fixtures are not on this machine: the test then skips.
inline bool semPastaJet() {
    if (QFileInfo(pastaJet()).isDir())
        return false;
    std::printf("SKIP importer: the Access fixtures folder %s is missing (../shared/jet)\n", qPrintable(pastaJet()));
    return true;
}
