#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// Building a form in code: each control carries the form's control name and its place.
namespace painel::controles {

template <class Controle>
Controle* criar(QWidget* pai, const QString& nome, const QRect& onde) {
    auto* controle = new Controle(pai);
    controle->setObjectName(nome);
    controle->setGeometry(onde);
    return controle;
}

// A button that is never the default one: Enter in a text box presses nothing.
QPushButton* botao(QWidget* pai, const QString& nome, const QString& legenda, const QRect& onde);

// Paints the control's background and text in these colours.
void colorir(QWidget* controle, const QColor& fundo, const QColor& frente);

// A centred caption on a background of its own.
QLabel* rotuloColorido(QWidget* pai, const QString& nome, const QString& texto, const QRect& onde,
                       const QColor& fundo, const QColor& frente);

}  // namespace painel::controles
