#include "menu/janela_progresso_tarefas.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace painel {

JanelaProgressoTarefas::JanelaProgressoTarefas(QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      arquivo_(new QLabel(this)), bytes_(new QLabel(this)), barra_(new QProgressBar(this)),
      cancelar_(new QPushButton(QStringLiteral("&Cancelar"), this)) {
    setObjectName(QStringLiteral("ProgressoTarefas"));
    setWindowTitle(QStringLiteral("Atualização"));
    setWindowModality(Qt::ApplicationModal);
    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(arquivo_);
    coluna->addWidget(barra_);
    coluna->addWidget(bytes_);
    coluna->addWidget(cancelar_, 0, Qt::AlignRight);
    arquivo_->setTextFormat(Qt::PlainText);
    cancelar_->setObjectName(QStringLiteral("Cancelar"));
    // The window appears by itself as the menu starts: keys typed for the menu (Enter, Space) must
    // not cancel the update, only a click, its access key or Escape.
    cancelar_->setAutoDefault(false);
    cancelar_->setFocusPolicy(Qt::NoFocus);
    connect(cancelar_, &QPushButton::clicked, this, &JanelaProgressoTarefas::reject);
    setMinimumWidth(360);
}

void JanelaProgressoTarefas::arquivo(int numero, int total, const QString& nome) {
    arquivo_->setText(QStringLiteral("Arquivo %1 de %2: %3").arg(numero).arg(total).arg(nome));
    bytes_->clear();
    barra_->setRange(0, 0);
    show();
    raise();
    // The keyboard goes to the modal window, or Escape and Alt+C would reach nothing.
    activateWindow();
}

void JanelaProgressoTarefas::bytes(qint64 recebidos, qint64 total) {
    const QLocale local(QLocale::Portuguese, QLocale::Brazil);
    if (total > 0) {
        barra_->setRange(0, 1000);
        barra_->setValue(int(recebidos * 1000 / total));
        bytes_->setText(QStringLiteral("%1 de %2 bytes").arg(local.toString(recebidos), local.toString(total)));
    } else {
        bytes_->setText(QStringLiteral("%1 bytes").arg(local.toString(recebidos)));
    }
}

void JanelaProgressoTarefas::fim() {
    const bool tinhaOTeclado = QApplication::activeWindow() == this;
    hide();
    cancelar_->setEnabled(true);
    // The keyboard goes back to the menu, which is used by its access keys.
    if (tinhaOTeclado && parentWidget())
        parentWidget()->activateWindow();
}

void JanelaProgressoTarefas::reject() {
    if (!cancelar_->isEnabled())
        return;
    cancelar_->setEnabled(false);
    bytes_->setText(QStringLiteral("Cancelando..."));
    emit cancelado();
}

}  // namespace painel
