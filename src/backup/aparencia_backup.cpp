/*
 * Builds what the two backup windows share: fonts sized in pixels, the bold yellow-on-red "BACKUP"
 * caption and stretched pictures, all made through the controles helpers.
 */
#include "backup/aparencia_backup.h"

#include "platform/controles.h"

#include <QLabel>
#include <QPixmap>

namespace painel::backup::aparencia {

QFont fonte(const QString& familia, double pontos, bool negrito) {
    QFont f;
    f.setFamilies({familia, QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    // Points become pixels at 96 dpi; 8 points gives qRound(10.67) = 11 pixels.
    f.setPixelSize(qRound(pontos * 96 / 72));
    f.setBold(negrito);
    return f;
}

QLabel* rotuloBackup(QWidget* pai, const char* nome, const QRect& lugar, double pontos) {
    QLabel* rotulo = controles::rotuloColorido(pai, QString::fromLatin1(nome), QStringLiteral("BACKUP"), lugar,
                                               QColor(255, 0, 0), QColor(255, 255, 0));
    rotulo->setFont(fonte(QStringLiteral("MS Sans Serif"), pontos, true));
    return rotulo;
}

QLabel* figura(QWidget* pai, const char* nome, const QRect& lugar, const QString& recurso) {
    auto* imagem = controles::criar<QLabel>(pai, QString::fromLatin1(nome), lugar);
    imagem->setScaledContents(true);
    // A resource path that does not load gives a null pixmap, and the label then shows no picture.
    imagem->setPixmap(QPixmap(recurso));
    return imagem;
}

}  // namespace painel::backup::aparencia
