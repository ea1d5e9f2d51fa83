#include "backup/restauracao_janela.h"

#include "platform/caminhos.h"
#include "platform/erro.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace painel::backup {
namespace {

QString quando(const QDateTime& data) { return data.toString(QStringLiteral("dd/MM/yyyy HH:mm")); }
QString tamanho(std::uint64_t bytes) { return QLocale().formattedDataSize(qint64(bytes)); }

}  // namespace

JanelaRestauracao::JanelaRestauracao(const QString& pastaBackup, const QString& unidade, QWidget* pai)
    : QDialog(pai), unidade_(unidade), arquivos_(new QTreeWidget(this)), escopo_(new QComboBox(this)),
      substituidos_(new QTreeWidget(this)), verificar_(new QPushButton(QStringLiteral("&Verificar"), this)),
      restaurar_(new QPushButton(QStringLiteral("&Restaurar"), this)), barra_(new QProgressBar(this)),
      resumo_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Restaurar um Backup"));
    arquivos_->setHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("Data"), QStringLiteral("Tamanho")});
    arquivos_->setRootIsDecorated(false);
    substituidos_->setHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("No backup"), QStringLiteral("Instalado")});
    substituidos_->setRootIsDecorated(false);
    escopo_->addItem(QStringLiteral("Toda a instalação"));
    restaurar_->setEnabled(false);
    verificar_->setAutoDefault(false);
    restaurar_->setAutoDefault(false);
    resumo_->setWordWrap(true);
    resumo_->setText(QStringLiteral("As outras estações devem sair do sistema antes da restauração."));

    auto* layout = new QVBoxLayout(this);
    auto* rotuloArquivos = new QLabel(QStringLiteral("&Backups:"), this);
    rotuloArquivos->setBuddy(arquivos_);
    auto* rotuloEscopo = new QLabel(QStringLiteral("&O que restaurar:"), this);
    rotuloEscopo->setBuddy(escopo_);
    for (QWidget* w : std::initializer_list<QWidget*>{rotuloArquivos, arquivos_, verificar_, rotuloEscopo, escopo_,
                                                      substituidos_, barra_, resumo_, restaurar_})
        layout->addWidget(w);

    connect(verificar_, &QPushButton::clicked, this, [this] {
        if (!arquivos_->currentItem())
            return;
        emSegundoPlano([this, pedido = pedido()] {
            try {
                const PlanoRestauracao plano = planejarRestauracao(pedido);
                QMetaObject::invokeMethod(this, [this, plano] { mostrarPlano(plano); }, Qt::QueuedConnection);
            } catch (const Erro& e) {
                const QString texto = QStringLiteral("Arquivo recusado: ") + e.descricao();
                QMetaObject::invokeMethod(this, [this, texto] {
                    plano_ = {};
                    substituidos_->clear();
                    resumo_->setText(texto);
                    ocupado(false);
                    restaurar_->setEnabled(false);
                }, Qt::QueuedConnection);
            }
        });
    });
    connect(arquivos_, &QTreeWidget::currentItemChanged, this, [this] {
        plano_ = {};
        substituidos_->clear();
        restaurar_->setEnabled(false);
    });
    connect(escopo_, &QComboBox::currentIndexChanged, this, [this] {
        if (!plano_.itens.empty())
            verificar_->click();
    });
    connect(restaurar_, &QPushButton::clicked, this, [this] {
        emSegundoPlano([this, pedido = pedido(), plano = plano_]() mutable {
            pedido.progresso = [this](int p) { QMetaObject::invokeMethod(barra_, [this, p] { barra_->setValue(p); }, Qt::QueuedConnection); };
            const ResultadoRestauracao r = restaurar(pedido, plano);
            QMetaObject::invokeMethod(this, [this, r] { mostrarResultado(r); }, Qt::QueuedConnection);
        });
    });
    listarArquivos(caminhos::paraHost(pastaBackup));
}

JanelaRestauracao::~JanelaRestauracao() {
    if (trabalho_.joinable())
        trabalho_.join();
}

void JanelaRestauracao::listarArquivos(const QString& pastaHost) {
    const QFileInfoList lista = QDir(pastaHost).entryInfoList({QStringLiteral("*.zip"), QStringLiteral("*.ZIP")}, QDir::Files,
                                                              QDir::Time);
    for (const QFileInfo& info : lista) {
        auto* item = new QTreeWidgetItem(arquivos_, {info.fileName(), quando(info.lastModified()), tamanho(std::uint64_t(info.size()))});
        item->setData(0, Qt::UserRole, info.absoluteFilePath());
    }
    if (arquivos_->topLevelItemCount() > 0)
        arquivos_->setCurrentItem(arquivos_->topLevelItem(0));
}

PedidoRestauracao JanelaRestauracao::pedido() const {
    PedidoRestauracao p;
    p.unidade = unidade_;
    if (arquivos_->currentItem())
        p.arquivo = arquivos_->currentItem()->data(0, Qt::UserRole).toString();
    if (escopo_->currentIndex() > 0)
        p.escola = escopo_->currentText();
    return p;
}

void JanelaRestauracao::emSegundoPlano(std::function<void()> trabalho) {
    if (trabalho_.joinable())
        trabalho_.join();
    ocupado(true);
    trabalho_ = std::thread(std::move(trabalho));
}

void JanelaRestauracao::ocupado(bool sim) {
    arquivos_->setEnabled(!sim);
    escopo_->setEnabled(!sim);
    verificar_->setEnabled(!sim);
    restaurar_->setEnabled(!sim && !plano_.itens.empty());
    if (sim)
        barra_->setValue(0);
}

void JanelaRestauracao::mostrarPlano(const PlanoRestauracao& plano) {
    plano_ = plano;
    const QString escolhida = escopo_->currentText();
    {
        const QSignalBlocker bloqueio(escopo_);
        escopo_->clear();
        escopo_->addItem(QStringLiteral("Toda a instalação"));
        escopo_->addItems(plano.escolas);
        escopo_->setCurrentIndex(std::max(0, escopo_->findText(escolhida)));
    }
    substituidos_->clear();
    for (const ItemRestauracao& item : plano.itens)
        new QTreeWidgetItem(substituidos_, {QString(item.nome).replace(u'/', u'\\'), tamanho(item.tamanho) + QStringLiteral(", ") + quando(item.data),
                                            item.instalado ? tamanho(item.tamanhoInstalado) + QStringLiteral(", ") + quando(item.dataInstalada)
                                                           : QStringLiteral("não existe")});
    resumo_->setText(QStringLiteral("Arquivo sem defeito: %1 arquivos a restaurar. As outras estações devem sair do sistema.")
                         .arg(plano.itens.size()));
    ocupado(false);
}

void JanelaRestauracao::mostrarResultado(const ResultadoRestauracao& r) {
    barra_->setValue(r.feito ? 100 : 0);
    resumo_->setText(r.feito ? QStringLiteral("Restauração concluída: %1 arquivos restaurados; %2 anteriores guardados em %3.")
                                   .arg(r.restaurados.size())
                                   .arg(r.copiasGuardadas)
                                   .arg(r.pastaEmergencia)
                             : QStringLiteral("Restauração não feita: %1. Os arquivos instalados ficaram como estavam.").arg(r.erro));
    plano_ = {};
    ocupado(false);
}

}  // namespace painel::backup
