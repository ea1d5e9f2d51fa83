#pragma once

#include <QDialog>

namespace painel {

class Plataforma;
struct Estado;

namespace backup {

class FrmBackp;

// The view of the backup form FRMBACKP: borderless, no task bar button, centred; the banner, the
// caption "BACKUP" and the two buttons.
class JanelaFrmBackp : public QDialog {
    Q_OBJECT
public:
    explicit JanelaFrmBackp(FrmBackp& logica, QWidget* pai = nullptr);

    // Only the two buttons close the form.
    void reject() override;

private:
    void iniciarBackup();
    void sair();
    void fecharSeTerminou();

    FrmBackp& logica_;
};

// Shows FRMBACKP modally; the program registers it as the form "FRMBACKP".
void mostrarFrmBackp(Estado& estado, Plataforma& plataforma);

}  // namespace backup
}  // namespace painel
