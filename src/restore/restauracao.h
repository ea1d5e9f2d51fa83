#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace painel::backup {

// One file of the archive that the restore would write, and what is installed in its place now.
struct ItemRestauracao {
    QString nome;          // as in the archive
    QString naInstalacao;  // its path below the installation folder ("ESCOLA1/ARQUIVO.MDB"); "" when it is below another
    QString logico;        // where it goes (see MapaRestauracao)
    QString host;
    std::uint64_t indice = 0;
    std::uint64_t tamanho = 0;
    std::uint32_t crc = 0;
    unsigned modo = 0644;  // the archive's permission bits, for a file that is not installed
    QDateTime data;
    bool instalado = false;
    bool noServidor = false;  // installed as a database the installation's server keeps (no size, no date)
    std::uint64_t tamanhoInstalado = 0;
    QDateTime dataInstalada;
};

// What to restore, and where: see MapaRestauracao for where each entry goes.
struct PedidoRestauracao {
    QString arquivo;  // logical or host path of the archive
    // The installation restored into (logical). An archive without the folders it came from (an
    // older one) goes below the root of `unidade`, or C:, whatever this says.
    QString programa = QStringLiteral("C:\\ELOVIA3");
    QString unidade;      // "X:": every entry below that drive's root instead, as it is named
    QString escola;       // when set: only the installation's <escola> folder (its E3BASICO included)
    QStringList bancos;   // when set: only these paths below the installation ("ESCOLA1/ARQUIVO.MDB")
    QDateTime agora = QDateTime::currentDateTime();  // names the emergency folder
    // How long a database locked by another workstation is waited for before the restore stops.
    int esperaBloqueioMs = 10000;
    std::function<void(int)> progresso;  // percent done
    // Seam for the fault tests: called after each file is replaced; what it raises fails the run
    // as a failed write would.
    std::function<void(const QString&)> aposSubstituir;

    // Whether this request restores `item`: schools and databases are named below the installation.
    bool inclui(const ItemRestauracao& item) const;
};

struct PlanoRestauracao {
    QString arquivoHost;
    QString instalacaoNoArquivo;  // logical: the installation the archive was made from
    QString instalacao;           // logical: the installation restored into
    std::vector<ItemRestauracao> itens;
    QStringList escolas;  // school folders the archive holds
};

struct ResultadoRestauracao {
    bool feito = false;
    QStringList restaurados;
    QString pastaEmergencia;  // logical; where the replaced versions were kept
    int copiasGuardadas = 0;
    QString erro;  // what stopped the restore; everything already replaced was put back
    // Where the server keeps the databases it held before the restore replaced them (an
    // installation that keeps its databases on a server).
    QStringList guardadosNoServidor;
    // Databases restored still in the old suite's format (an archive made before the import): the
    // start-up will refuse them, so the school is told now, in the same words.
    QStringList bancosDoAccess;
};

// What a confirmation says of a plan that restores into another installation than the archive's
// (both named); "" when they are the same.
QString outraInstalacao(const PlanoRestauracao& plano);

// Reads the whole archive back against its CRCs, refuses it when any entry's name is not a plain
// path below the drive's root ("..", a drive, a rooted path, a link), is a database's journal
// (which the database's next opening would replay into it), or is too long for the file system;
// when a symbolic link is on the way to where an entry goes, or in its place; or when no entry is
// below the archive's installation folder (it is no backup of the suite). Lists what the request would write; a database the
// request names that the archive does not hold is an error. Touches nothing. Raises Erro.
PlanoRestauracao planejarRestauracao(const PedidoRestauracao& pedido);

// Writes back the plan's files that the request includes (a plan of the whole archive serves any
// choice of school or databases), once the archive is found to hold still what the plan verified
// and while no other restore or remote update holds the lock of the installation restored into (a lock that cannot be made
// refuses the restore too); a symbolic link planted since the plan on the way to a file refuses it. What is installed is first
// kept under C:\ELOVIA\EMERGENCIA\RESTAURACAO-<date-time>; databases are written into the
// installed file through SQLite's online backup, each right after it is kept, so that a
// workstation that has one open sees the old or the restored content and nothing between; a
// database SQLite cannot read is kept byte for byte and replaced whole. Other files go in under a
// temporary name, with the mode of the file they replace, and are renamed into place. Databases
// go first, so a database that stays locked stops the restore before any other file is replaced;
// any failure puts back what was already replaced. One line of the outcome goes into the error
// log. Never raises.
//
// When the installation restored into keeps its databases on a server (its own PAINEL.INI, not the
// archive's, says so), every database entry below its base goes into the server instead (see
// CargaNoServidor), all of them swapped in at once before any file is replaced; the PAINEL.INI
// restored keeps the installation's server setting, so that an archive of either mode restores
// into an installation of either mode.
ResultadoRestauracao restaurar(const PedidoRestauracao& pedido, const PlanoRestauracao& plano);

}  // namespace painel::backup
