/*
 * Builds the borderless backup form from fixed twip positions and wires its two buttons to the
 * FrmBackp logic. Each button runs the logic and then closes the dialog only when the logic
 * reports itself closed, so an invalid date leaves the form on screen.
 */
#include "backup/janela_frmbackp.h"

#include "backup/aparencia_backup.h"
#include "backup/frmbackp.h"
#include "platform/controles.h"
#include "platform/twips.h"

#include <QPushButton>
#include <QScreen>

namespace painel::backup {

namespace {

using twips::lugar;

// A push button at a twip rectangle with its caption; the & in the caption marks the access key.
QPushButton* botao(QWidget* pai, const char* nome, const QRect& onde, const QString& legenda) {
    auto* b = controles::criar<QPushButton>(pai, QString::fromLatin1(nome), onde);
    b->setText(legenda);
    return b;
}

}  // namespace

// A tool window, so that the form has no button in the task bar.
JanelaFrmBackp::JanelaFrmBackp(FrmBackp& logica, QWidget* pai)
    : QDialog(pai, Qt::Tool | Qt::FramelessWindowHint), logica_(logica) {
    setObjectName(QStringLiteral("FRMBACKP"));
    setWindowTitle(QStringLiteral("FRMBACKP"));
    setFixedSize(lugar(0, 0, 5400, 1845).size());
    setFont(aparencia::fonte(QStringLiteral("MS Sans Serif"), 8.25, false));

    aparencia::figura(this, "Image1", lugar(0, 0, 5400, 435), QStringLiteral(":/backup/titulo.png"));
    aparencia::rotuloBackup(this, "Label1", lugar(120, 555, 5160, 495), 18);
    auto* iniciar = botao(this, "Command1", lugar(120, 1200, 2520, 495), QStringLiteral("Iniciar o &Backup e sair"));
    auto* sair = botao(this, "Command2", lugar(2760, 1200, 2520, 495), QStringLiteral("&Sair sem fazer Backup"));
    setTabOrder(iniciar, sair);
    iniciar->setFocus();

    connect(iniciar, &QPushButton::clicked, this, &JanelaFrmBackp::iniciarBackup);
    connect(sair, &QPushButton::clicked, this, &JanelaFrmBackp::sair);

    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
}

// Left empty, so Escape cannot close the form; only fecharSeTerminou ends it.
void JanelaFrmBackp::reject() {}

void JanelaFrmBackp::iniciarBackup() {
    logica_.iniciarBackup();
    fecharSeTerminou();
}

void JanelaFrmBackp::sair() {
    logica_.sair();
    fecharSeTerminou();
}

// accept ends exec in mostrarFrmBackp; when the logic is not closed, nothing happens.
void JanelaFrmBackp::fecharSeTerminou() {
    if (logica_.fechado())
        accept();
}

void mostrarFrmBackp(Estado& estado, Plataforma& plataforma) {
    // The logic is kept on this frame while exec runs, because the window holds a reference to it.
    FrmBackp logica(estado, plataforma);
    JanelaFrmBackp janela(logica);
    janela.exec();
}

}  // namespace painel::backup
