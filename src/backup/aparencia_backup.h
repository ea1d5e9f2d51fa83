#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

// What the two backup windows share on screen.
namespace painel::backup::aparencia {

// A font as the forms were drawn (Windows fonts at 96 dpi), its size kept in pixels so that text
// keeps its size against the controls; the sans face the installation brings is the next choice.
QFont fonte(const QString& familia, double pontos, bool negrito);

// The caption "BACKUP": yellow on red, bold, centred.
QLabel* rotuloBackup(QWidget* pai, const char* nome, const QRect& lugar, double pontos);

// A picture of the program's artwork (":/backup/titulo.png", ":/backup/icone.png"), stretched.
QLabel* figura(QWidget* pai, const char* nome, const QRect& lugar, const QString& recurso);

}  // namespace painel::backup::aparencia
