#include "backup/aparencia_backup.h"

#include <QLabel>
#include <QPixmap>

namespace painel::backup::aparencia {

QFont fonte(const QString& familia, double pontos, bool negrito) {
    QFont f;
    f.setFamilies({familia, QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(qRound(pontos * 96 / 72));
    f.setBold(negrito);
    return f;
}

QLabel* rotuloBackup(QWidget* pai, const char* nome, const QRect& lugar, double pontos) {
    auto* rotulo = new QLabel(QStringLiteral("BACKUP"), pai);
    rotulo->setObjectName(QString::fromLatin1(nome));
    rotulo->setGeometry(lugar);
    rotulo->setAlignment(Qt::AlignCenter);
    rotulo->setFont(fonte(QStringLiteral("MS Sans Serif"), pontos, true));
    rotulo->setAutoFillBackground(true);
    QPalette cores = rotulo->palette();
    cores.setColor(QPalette::Window, QColor(255, 0, 0));
    cores.setColor(QPalette::WindowText, QColor(255, 255, 0));
    rotulo->setPalette(cores);
    return rotulo;
}

QLabel* figura(QWidget* pai, const char* nome, const QRect& lugar, const QString& recurso) {
    auto* imagem = new QLabel(pai);
    imagem->setObjectName(QString::fromLatin1(nome));
    imagem->setGeometry(lugar);
    imagem->setScaledContents(true);
    imagem->setPixmap(QPixmap(recurso));
    return imagem;
}

}  // namespace painel::backup::aparencia
