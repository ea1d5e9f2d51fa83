/*
 * Builds the ACESSO dialog from twips positions, forwards its button clicks to Acesso, and shows
 * the logic's caption and its busy and waiting state in the controls. A click goes to ok() or
 * sair(), then to the logic, then to redesenhar and fecharSeTerminou; the dialog is accepted only
 * when the logic reports it closed. A 250 ms timer runs only while an attempt waits: each tick
 * refreshes the countdown, and when the wait is over it stops and presses OK again. The logic
 * holds a callback into the window that the constructor sets and the destructor clears.
 */
#include "access/janela_acesso.h"

#include "access/acesso.h"
#include "platform/twips.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace painel {

namespace {

using twips::lugar;

template <class Controle>
Controle* criar(QWidget* pai, const char* nome, const QRect& lugar) {
    // Created with the dialog as parent, so Qt deletes it with the dialog.
    auto* controle = new Controle(pai);
    controle->setObjectName(QString::fromLatin1(nome));
    controle->setGeometry(lugar);
    return controle;
}

}  // namespace

JanelaAcesso::JanelaAcesso(Acesso& logica, QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      logica_(logica) {
    setObjectName(QStringLiteral("ACESSO"));
    setWindowTitle(QStringLiteral("Corvana Sistemas de Computadores Ltda."));
    // The size comes from the form's size in twips.
    setFixedSize(lugar(0, 0, 3900, 1695).size());

    auto* titulo = titulo_ = criar<QLabel>(this, "Label1", lugar(105, 120, 3735, 555));
    titulo->setText(logica_.legenda());
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setFrameShape(QFrame::Box);
    titulo->setAutoFillBackground(true);
    QPalette cores = titulo->palette();
    cores.setColor(QPalette::Window, QColor(192, 0, 0));
    // The text colour is the palette's highlighted-text colour, so it follows the theme against
    // the fixed red background.
    cores.setColor(QPalette::WindowText, cores.color(QPalette::HighlightedText));
    titulo->setPalette(cores);
    QFont fonte(QStringLiteral("MS Sans Serif"), 18, QFont::Bold);
    titulo->setFont(fonte);

    codigo_ = criar<QLineEdit>(this, "Text2", lugar(360, 780, 3225, 285));
    codigo_->setEchoMode(QLineEdit::Password);
    codigo_->setAlignment(Qt::AlignCenter);
    codigo_->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"
                                          "QLineEdit:focus { background-color: rgb(255, 255, 0); }"));

    auto* botaoOk = botaoOk_ = criar<QPushButton>(this, "Command1", lugar(120, 1260, 1845, 420));
    botaoOk->setText(QStringLiteral("&Ok"));
    botaoOk->setDefault(true);
    auto* botaoSair = botaoSair_ = criar<QPushButton>(this, "Command2", lugar(1965, 1260, 1845, 420));
    botaoSair->setText(QStringLiteral("&Sair"));

    // Created hidden; nothing in this file shows it or connects to it.
    auto* lista = criar<QListWidget>(this, "List1", lugar(180, 1740, 3615, 2790));
    lista->hide();

    setTabOrder(codigo_, botaoOk);
    setTabOrder(botaoOk, botaoSair);
    codigo_->setFocus();

    espera_ = new QTimer(this);
    // Ticking four times a second keeps the whole-second countdown within a quarter second of the
    // clock.
    espera_->setInterval(250);
    connect(espera_, &QTimer::timeout, this, &JanelaAcesso::esperar);

    connect(botaoOk, &QPushButton::clicked, this, &JanelaAcesso::ok);
    connect(botaoSair, &QPushButton::clicked, this, &JanelaAcesso::sair);
    // Lets Acesso repaint the busy caption in the middle of ok(), before a transport package is
    // made.
    logica_.redesenhar = [this] { redesenhar(); };
}

// In mostrarAcesso the logic is destroyed after the window, so the callback is cleared to keep it
// from reaching a destroyed window.
JanelaAcesso::~JanelaAcesso() { logica_.redesenhar = nullptr; }

void JanelaAcesso::reject() {}

void JanelaAcesso::ok() {
    logica_.ok(codigo_->text());
    // Runs after every attempt, which also starts the timer when the logic has just begun a wait.
    redesenhar();
    fecharSeTerminou();
}

void JanelaAcesso::esperar() {
    if (!logica_.tique()) {
        titulo_->setText(logica_.legenda());
        return;
    }
    // The check may show a message box, whose own event loop must not tick again.
    espera_->stop();
    // Sends the field's current text again. The field was disabled during the wait, so this is the
    // text typed before it.
    ok();
}

void JanelaAcesso::sair() {
    logica_.sair();
    fecharSeTerminou();
}

// The caption is painted now, not when the event loop next runs: the work that follows holds it.
void JanelaAcesso::redesenhar() {
    const bool aguardando = logica_.aguardando();
    titulo_->setText(logica_.legenda());
    botaoOk_->setEnabled(!logica_.ocupado() && !aguardando);
    botaoSair_->setEnabled(!logica_.ocupado());
    // Acts only when the state changes, so redrawing does not pull the focus back on every tick.
    if (aguardando != !codigo_->isEnabled()) {
        codigo_->setEnabled(!aguardando);
        if (!aguardando)
            codigo_->setFocus();
    }
    if (aguardando)
        espera_->start();
    else
        espera_->stop();
    // repaint() paints at once, unlike update(), which would wait for an event loop that the long
    // work holds.
    repaint();
}

void JanelaAcesso::fecharSeTerminou() {
    if (logica_.fechado())
        accept();
}

void mostrarAcesso(Estado& estado, Plataforma& plataforma) {
    // Declared before the window, so it outlives it.
    Acesso logica(estado, plataforma);
    // Owned by the window it stands over (the menu), which gets the keyboard back when it closes;
    // centred on the screen, not on its owner.
    JanelaAcesso janela(logica, QApplication::activeWindow());
    if (QScreen* tela = janela.screen()) {
        QRect lugar = janela.rect();
        lugar.moveCenter(tela->availableGeometry().center());
        janela.setGeometry(lugar);
    }
    // Blocks until fecharSeTerminou accepts the dialog; reject does nothing.
    janela.exec();
}

}  // namespace painel
