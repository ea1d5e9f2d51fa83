#pragma once

#include "archive/motor_backup.h"
#include "platform/plataforma.h"

#include <QString>
#include <QStringList>

namespace painel {

struct Estado;

namespace backup {

enum class ModoCompac { Backup, Transporte };

// The message that ends a run. An empty text: nothing to show.
struct AvisoFinal {
    QString texto;
    Icone icone = Icone::Nenhum;
};

// The final check of a run that made (or failed to make) `arquivo`. It looks at whether the new
// archive was written and verified, never at whether a file of that name exists: an older archive
// of that name is kept when a run fails. Files left out are counted in place of the success
// text. `automatico` (parameter 84 "S") silences the success text of a complete backup only.
AvisoFinal avisoFinal(ModoCompac modo, const QString& arquivo, const ResultadoBackup& resultado, bool automatico);

// Appends one line "number - description" per failing step to the error log C:\ELOVIA\ERROS.TXT;
// a line that cannot be written is skipped.
void registrarFalhas(const ResultadoBackup& resultado);

// The archive builder `Compac` without its widgets.
//
// How a caller uses it: fill `Estado::Compac` (the patterns of `List1` and the base name of
// `txtArqCompactado`, the archive being that name + ".ZIP"), set `Estado::ModoTransporte` (1 for a
// transport package, anything else for a backup) and show the form "Compac" modally. When it
// returns the archive was made and reported; when it was not, the program has ended.
//
// The window calls `ativar` once when it first shows, runs the request it returns off its own
// thread (ExecucaoBackup), hands each status text to `status` and the result to `concluir`.
class Compac {
public:
    Compac(Estado& estado, Plataforma& plataforma);

    // The caption and labels of the mode, and the request: every pattern of `List1` into the
    // archive base name + ".ZIP".
    PedidoBackup ativar();
    // A status text of the engine: the progress label reads "Zipando D:\DADOS\X.MDB -> 45%".
    void status(const QString& texto);
    // Logs the failing steps, shows the final message and closes the form; a run that wrote no
    // archive shows its message and ends the program.
    void concluir(const ResultadoBackup& resultado);

    // What the caller filled in: `List1` and `txtArqCompactado`.
    const QStringList& padroes() const;
    const QString& nomeBase() const;

    ModoCompac modo() const { return modo_; }
    const QString& legenda() const { return legenda_; }
    // `Label7`, `Label8` and the second line; transport mode hides them.
    bool rotulosVisiveis() const { return modo_ == ModoCompac::Backup; }
    // `lblProgresso`: hidden until the run starts.
    bool progressoVisivel() const { return progressoVisivel_; }
    const QString& textoProgresso() const { return progresso_; }
    // `txtZip`: the last status text.
    const QString& statusZip() const { return statusZip_; }
    bool fechado() const { return fechado_; }

private:
    QString arquivo() const;

    Estado& estado_;
    Plataforma& plataforma_;
    ModoCompac modo_ = ModoCompac::Backup;
    QString legenda_ = QStringLiteral("BACKUP");
    bool progressoVisivel_ = false;
    QString progresso_;
    QString statusZip_;
    bool fechado_ = false;
};

}  // namespace backup
}  // namespace painel
