#pragma once

#include "archive/raizes_arquivo.h"

#include <QString>
#include <optional>

typedef struct zip zip_t;

namespace painel::backup {

// Where a restore puts each entry of an archive. Entries are named by their path below their
// drive's root, and the archive's comment names the folders they were taken from
// (raizes_arquivo.h):
//  - an entry below the archived installation folder goes below the installation restored into
//    (`programa`), with the same path under it;
//  - one below the archived photo folder goes back into that folder, on its own drive;
//  - any other entry (only a foreign archive has one) goes below the root of the drive of the
//    installation restored into, as an archive without roots has always been read.
// An archive without roots (older or foreign) is read as such archives always were: the
// installation is its "ELOVIA3" folder and every entry goes below the root of drive `unidade`,
// C: when none is given. A given `unidade` ("F:") restores elsewhere: every entry goes below that
// drive's root as it is named, so that the installation is F:\ELOVIA3 for an archive of C:\ELOVIA3
// and F:\Sistemas\Elovia3 for one of D:\Sistemas\Elovia3.
class MapaRestauracao {
public:
    // `programa`: the installation restored into (logical); `unidade`: "X:" or empty. Raises Erro
    // when the installation restored into is on no drive (a host folder outside the drive map).
    MapaRestauracao(const std::optional<RaizesArquivo>& raizes, const QString& programa, const QString& unidade);

    // The installation folder the archive was made from, and the one it is restored into (logical).
    const QString& instalacaoNoArquivo() const { return instalacaoNoArquivo_; }
    const QString& instalacao() const { return instalacao_.destino; }
    // The entry's path below the installation folder ("ESCOLA1/ARQUIVO.MDB"; "" for the folder's
    // own entry); none when the entry is not below it.
    std::optional<QString> naInstalacao(const QString& nome) const;
    // The logical path the entry `nome` (a plain relative name, see planejarRestauracao) goes to.
    QString destino(const QString& nome) const;

private:
    struct Raiz {
        QString prefixo;  // the folder's name in the archive ("Sistemas/Elovia3"); "" for a drive's root
        QString destino;  // logical folder its entries go below
        // The entry's path below this root; none when it is not below it.
        std::optional<QString> relativo(const QString& nome) const;
    };

    Raiz instalacao_;
    std::optional<Raiz> fotos_;
    QString unidade_;  // where entries below no root go: "C:", "\\SERVIDOR\C"
    QString instalacaoNoArquivo_;
};

// The roots the archive's comment names; none for an archive without them.
std::optional<RaizesArquivo> raizesDoZip(zip_t* zip);

// The drive of a logical path ("C:" of "C:\ELOVIA3", "\\SERVIDOR\C" of "\\SERVIDOR\C\ELOVIA3");
// empty when it is on none (a host path).
QString unidadeDe(const QString& logico);

}  // namespace painel::backup
