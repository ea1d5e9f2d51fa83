/*
 * Builds Qt controls in code: criar parents, names and places each control, and these helpers then
 * set its text or colours; the parent widget owns what they return.
 */
#include "platform/controles.h"

#include <QLabel>
#include <QPushButton>

namespace painel::controles {

QPushButton* botao(QWidget* pai, const QString& nome, const QString& legenda, const QRect& onde) {
    auto* b = criar<QPushButton>(pai, nome, onde);
    b->setText(legenda);
    // With autoDefault off, focus on the button does not make it the dialog's default either.
    b->setAutoDefault(false);
    return b;
}

void colorir(QWidget* controle, const QColor& fundo, const QColor& frente) {
    // A plain widget does not paint its Window colour unless autoFillBackground is set, so the
    // background would stay as it was.
    controle->setAutoFillBackground(true);
    QPalette cores = controle->palette();
    cores.setColor(QPalette::Window, fundo);
    cores.setColor(QPalette::WindowText, frente);
    controle->setPalette(cores);
}

QLabel* rotuloColorido(QWidget* pai, const QString& nome, const QString& texto, const QRect& onde,
                       const QColor& fundo, const QColor& frente) {
    auto* rotulo = criar<QLabel>(pai, nome, onde);
    rotulo->setText(texto);
    rotulo->setAlignment(Qt::AlignCenter);
    colorir(rotulo, fundo, frente);
    return rotulo;
}

}  // namespace painel::controles
