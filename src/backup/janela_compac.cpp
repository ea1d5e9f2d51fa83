/*
 * Builds the archive builder's dialog from fixed twip positions, keeps the caller's patterns and
 * base name in hidden controls, and mirrors the Compac logic in its widgets. On its first show it
 * asks the logic for the request, starts an ExecucaoBackup, repaints on every status signal, and
 * passes the result back to the logic when the run ends. atualizar re-reads every visible
 * property, so a change in the logic only appears after a call to it.
 */
#include "backup/janela_compac.h"

#include "archive/execucao_backup.h"
#include "backup/aparencia_backup.h"
#include "backup/compac.h"
#include "platform/controles.h"
#include "platform/twips.h"
#include "startup/estado.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTimer>

namespace painel::backup {

namespace {

using twips::lugar;

// A sunken horizontal rule, the form's line control.
QFrame* linha(QWidget* pai, const char* nome, const QRect& onde) {
    auto* l = controles::criar<QFrame>(pai, QString::fromLatin1(nome), onde);
    l->setFrameShape(QFrame::HLine);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

// Created without geometry and kept hidden, because these controls only hold values.
template <class Controle>
Controle* oculto(QWidget* pai, const char* nome) {
    auto* c = new Controle(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->hide();
    return c;
}

}  // namespace

JanelaCompac::JanelaCompac(Compac& logica, QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      logica_(logica) {
    setObjectName(QStringLiteral("Compac"));
    setWindowIcon(QIcon(QStringLiteral(":/backup/icone.png")));
    setFixedSize(lugar(0, 0, 6315, 2640).size());

    aparencia::figura(this, "Image1", lugar(0, 0, 6315, 435), QStringLiteral(":/backup/titulo.png"));
    aparencia::figura(this, "Image2", lugar(120, 630, 480, 480), QStringLiteral(":/backup/icone.png"));
    linha(this, "Line1", lugar(0, 510, 6315, 30));
    rotulo7_ = aparencia::rotuloBackup(this, "Label7", lugar(720, 600, 5475, 495), 18);
    rotulo8_ = aparencia::rotuloBackup(this, "Label8", lugar(720, 1170, 5475, 330), 12);
    linha2_ = linha(this, "Line2", lugar(0, 1590, 6315, 30));

    progresso_ = controles::criar<QLabel>(this, QStringLiteral("lblProgresso"), lugar(120, 1740, 6075, 780));
    progresso_->setFrameShape(QFrame::Box);
    progresso_->setWordWrap(true);
    progresso_->setTextFormat(Qt::PlainText);
    progresso_->setFont(aparencia::fonte(QStringLiteral("Arial"), 9, false));
    controles::colorir(progresso_, QColor(255, 255, 0), QColor(0, 0, 0));

    // The caller's inputs, kept in the form's hidden controls.
    oculto<QListWidget>(this, "List1")->addItems(logica_.padroes());
    oculto<QLineEdit>(this, "txtArqCompactado")->setText(logica_.nomeBase());
    status_ = oculto<QLineEdit>(this, "txtZip");

    // Paints the starting state before the first show: the default caption, with the progress
    // label hidden.
    atualizar();
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
}

// Defined here, where ExecucaoBackup is a complete type, because std::unique_ptr needs that type
// to delete it.
JanelaCompac::~JanelaCompac() = default;

// Left empty, so Escape and the close button cannot end the dialog while a run is going.
void JanelaCompac::reject() {}

void JanelaCompac::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // A later show, such as after a minimise, must not start a second run.
    if (ativada_)
        return;
    ativada_ = true;
    // Once the window is on screen, so that it shows while the run starts.
    QTimer::singleShot(0, this, &JanelaCompac::iniciar);
}

void JanelaCompac::iniciar() {
    // ativar sets the mode's caption and labels and returns the request, so the repaint below
    // comes after it.
    const PedidoBackup pedido = logica_.ativar();
    execucao_ = std::make_unique<ExecucaoBackup>(pedido);
    // Both signals are connected before the run starts, so none is missed.
    connect(execucao_.get(), &ExecucaoBackup::status, this, [this](const QString& texto) {
        logica_.status(texto);
        atualizar();
    });
    connect(execucao_.get(), &ExecucaoBackup::terminado, this, &JanelaCompac::terminar);
    atualizar();
    execucao_->iniciar();
}

void JanelaCompac::terminar() {
    // concluir may end the program when no archive was written; otherwise it marks the form
    // closed, and accept ends exec.
    logica_.concluir(execucao_->resultado());
    atualizar();
    if (logica_.fechado())
        accept();
}

// Pulls every visible property from the logic; the widgets keep no state of their own.
void JanelaCompac::atualizar() {
    setWindowTitle(logica_.legenda());
    rotulo7_->setVisible(logica_.rotulosVisiveis());
    rotulo8_->setVisible(logica_.rotulosVisiveis());
    linha2_->setVisible(logica_.rotulosVisiveis());
    progresso_->setVisible(logica_.progressoVisivel());
    progresso_->setText(logica_.textoProgresso());
    status_->setText(logica_.statusZip());
}

void mostrarCompac(Estado& estado, Plataforma& plataforma) {
    // The logic lives on this stack frame for the whole modal run, which the window's reference to
    // it needs.
    Compac logica(estado, plataforma);
    JanelaCompac janela(logica);
    janela.exec();
}

}  // namespace painel::backup
