#pragma once

#include "archive/raizes_arquivo.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace painel {

class Plataforma;
struct Estado;

namespace backup {

// The message of a backup folder that cannot be reached or has no marker.
extern const QString AvisoPastaBackup;

// The backup folder is taken only when parameter 3, as stored, followed by "BAK.BAK" names a file
// that can be reached.
bool pastaBackupMarcada(const Estado& estado);

// The archive's name part N for a backup on `hoje` with the typed `data` (dd/mm/aaaa): the
// weekday's name from `DiasSemana` (filled here) when parameter 2 reads as 0, otherwise DDMMAA
// from the typed text, whatever day it names.
QString parteDoNome(Estado& estado, const QString& data, const QDate& hoje);

// False for a name part that would not stay one file in the backup folder (a separator, a drive,
// "." or "..", a control character): it comes from the keyboard.
bool parteDoNomeAceita(const QString& parte);

// The backup folder F (parameter 3 without blanks around it) + N: the archive's base name; the
// archive is that + ".ZIP".
QString nomeBaseDoBackup(const Estado& estado, const QString& parte);

// The patterns archived, in order: the program folder's files, the photo folder only when
// parameter 4 is "S", then E3BASICO, the school's data folder, its E3BASICO and its NOTALUNO.
// Raises Erro 52 when the school's folder name would lead out of the installation.
QStringList padroesDoBackup(const Estado& estado);

// The folders the backup's entries come from (the program folder; the photo folder when parameter
// 4 is "S"), which the archive records for the restore.
RaizesArquivo raizesDoBackup(const Estado& estado);

// The backup form FRMBACKP without its widgets. Its caller shows it modally and ends the program
// when it closes.
class FrmBackp {
public:
    FrmBackp(Estado& estado, Plataforma& plataforma);

    // "Iniciar o &Backup e sair": checks the folder (the program ends when it is not there), asks
    // for today's date, hands the plan to the form "Compac" and closes. A date that is not 10
    // characters long keeps the form open.
    void iniciarBackup();
    // "&Sair sem fazer Backup".
    void sair() { fechado_ = true; }

    bool fechado() const { return fechado_; }

private:
    Estado& estado_;
    Plataforma& plataforma_;
    bool fechado_ = false;
};

}  // namespace backup
}  // namespace painel
