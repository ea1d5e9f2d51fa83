/*
 * Shows a critical message box, but returns at once on Qt's offscreen and minimal platforms.
 */
#include "platform/falha_na_janela.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace painel {

void mostrarFalhaNaJanela(const QString& titulo, const QString& texto) {
    const QString plataforma = QGuiApplication::platformName();
    if (plataforma == QLatin1String("offscreen") || plataforma == QLatin1String("minimal"))
        return;
    QMessageBox::critical(nullptr, titulo, texto);
}

}  // namespace painel
