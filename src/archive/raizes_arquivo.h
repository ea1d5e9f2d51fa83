#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace painel::backup {

// The logical folders an archive's entries were taken from, written into the archive's comment so
// that a restore puts each entry back below the folder it came from. Entries are named by their
// path below their drive's root (nomeNoArquivo), so "D:\Sistemas\Elovia3\X.MDB" is
// "Sistemas/Elovia3/X.MDB" and the drive is known only from here.
struct RaizesArquivo {
    QString instalacao;  // the program folder: C:\ELOVIA3, D:\Sistemas\Elovia3
    QString fotos;       // the photo folder when it was archived; empty otherwise
};

// The comment's text: a first line that names the form, then one "key=logical folder" per root.
QByteArray comentarioDasRaizes(const RaizesArquivo& raizes);
// The roots a comment names; none for a comment of another form (older or foreign archives) or
// one whose folders are not a drive's or a share's absolute paths.
std::optional<RaizesArquivo> raizesDoComentario(const QByteArray& comentario);

}  // namespace painel::backup
