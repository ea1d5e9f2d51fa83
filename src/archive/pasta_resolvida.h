#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace painel::backup {

// `host` with the links of its folders resolved and its own name as it is: SQLite's "no links"
// flag refuses a link anywhere on a path, and the folder a drive is mapped to may well lie below
// one (a home folder, /var on some systems). Whether the name itself, or a folder below the
// drive's own, may be a link is judged by the caller.
inline QString comPastaResolvida(const QString& host) {
    const QFileInfo info(host);
    const QString pasta = info.dir().canonicalPath();
    return pasta.isEmpty() ? host : pasta + u'/' + info.fileName();
}

}  // namespace painel::backup
