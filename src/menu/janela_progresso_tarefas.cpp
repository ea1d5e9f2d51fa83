#include "menu/janela_progresso_tarefas.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QVBoxLayout>

namespace painel {

JanelaProgressoTarefas::JanelaProgressoTarefas(QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      arquivo_(new QLabel(this)), bytes_(new QLabel(this)), barra_(new QProgressBar(this)) {
    setObjectName(QStringLiteral("ProgressoTarefas"));
    setWindowTitle(QStringLiteral("Atualização"));
    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(arquivo_);
    coluna->addWidget(barra_);
    coluna->addWidget(bytes_);
    arquivo_->setTextFormat(Qt::PlainText);
    setMinimumWidth(360);
}

void JanelaProgressoTarefas::arquivo(int numero, int total, const QString& nome) {
    arquivo_->setText(QStringLiteral("Arquivo %1 de %2: %3").arg(numero).arg(total).arg(nome));
    bytes_->clear();
    barra_->setRange(0, 0);
    show();
    raise();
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

void JanelaProgressoTarefas::fim() { hide(); }

}  // namespace painel
