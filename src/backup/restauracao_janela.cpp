/*
 * Lists the backup archives of a folder, checks the chosen one and restores all of it or part of
 * it while the dialog stays responsive. Choosing an archive drops any earlier plan; "Verificar"
 * builds a plan of the whole archive on a worker thread, and mostrarPlano fills the scope box with
 * the archive's schools. listarSubstituidos then filters that plan by the scope into the list of
 * files to be replaced. "Restaurar" asks for confirmation, then restores on a worker thread
 * against a copy of the plan. Each worker thread hands its result back through queued calls, so
 * only the window's thread ever touches the widgets.
 */
#include "backup/restauracao_janela.h"

#include "platform/caminhos.h"
#include "platform/erro.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace painel::backup {
namespace {

const QString TodaInstalacao = QStringLiteral("Toda a instalação");
const QString BancosEscolhidos = QStringLiteral("Bancos escolhidos");
// Shown both in the summary and in the confirmation question.
const QString AvisoEstacoes = QStringLiteral("As outras estações devem sair do sistema antes da restauração.");

QString quando(const QDateTime& data) { return data.toString(QStringLiteral("dd/MM/yyyy HH:mm")); }
// Uses the default locale's units and decimal separator.
QString tamanho(std::uint64_t bytes) { return QLocale().formattedDataSize(qint64(bytes)); }
// The suite's databases all carry this extension; they are what can be chosen one by one.
bool ehNomeDeBanco(const QString& nome) { return nome.endsWith(QLatin1String(".MDB"), Qt::CaseInsensitive); }

}  // namespace

JanelaRestauracao::JanelaRestauracao(const QString& pastaBackup, const QString& unidade, QWidget* pai)
    : QDialog(pai), unidade_(unidade), arquivos_(new QTreeWidget(this)), escopo_(new QComboBox(this)),
      substituidos_(new QTreeWidget(this)), verificar_(new QPushButton(QStringLiteral("&Verificar"), this)),
      outroArquivo_(new QPushButton(QStringLiteral("&Escolher outro arquivo..."), this)),
      restaurar_(new QPushButton(QStringLiteral("&Restaurar"), this)), barra_(new QProgressBar(this)),
      resumo_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Restaurar um Backup"));
    arquivos_->setHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("Data"), QStringLiteral("Tamanho")});
    arquivos_->setRootIsDecorated(false);
    substituidos_->setHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("No backup"), QStringLiteral("Instalado")});
    substituidos_->setRootIsDecorated(false);
    // At first the box holds only the two fixed scopes; mostrarPlano puts the archive's schools
    // between them once a plan exists.
    escopo_->addItem(TodaInstalacao, int(Escopo::Tudo));
    escopo_->addItem(BancosEscolhidos, int(Escopo::Bancos));
    // Stays off until a plan exists, and in the database scope until at least one box is checked.
    restaurar_->setEnabled(false);
    // Without this, Enter in the dialog would press one of these buttons as the default.
    verificar_->setAutoDefault(false);
    outroArquivo_->setAutoDefault(false);
    restaurar_->setAutoDefault(false);
    resumo_->setWordWrap(true);
    resumo_->setText(AvisoEstacoes);
    // Paths, dates and sizes read whole: the name column takes what the others leave.
    for (QTreeWidget* lista : {arquivos_, substituidos_}) {
        lista->header()->setStretchLastSection(false);
        lista->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        lista->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    resize(820, 620);

    auto* layout = new QVBoxLayout(this);
    auto* rotuloArquivos = new QLabel(QStringLiteral("&Backups:"), this);
    rotuloArquivos->setBuddy(arquivos_);
    auto* rotuloEscopo = new QLabel(QStringLiteral("&O que restaurar:"), this);
    rotuloEscopo->setBuddy(escopo_);
    auto* rotuloSubstituidos = new QLabel(QStringLiteral("O que será &substituído:"), this);
    rotuloSubstituidos->setBuddy(substituidos_);
    auto* botoesArquivo = new QHBoxLayout;
    botoesArquivo->addWidget(verificar_);
    botoesArquivo->addWidget(outroArquivo_);
    layout->addWidget(rotuloArquivos);
    layout->addWidget(arquivos_);
    layout->addLayout(botoesArquivo);
    for (QWidget* w : std::initializer_list<QWidget*>{rotuloEscopo, escopo_, rotuloSubstituidos, substituidos_, barra_,
                                                      resumo_, restaurar_})
        layout->addWidget(w);
    // Tab follows the window from top to bottom, not the order the widgets were made in.
    setTabOrder(arquivos_, verificar_);
    setTabOrder(verificar_, outroArquivo_);
    setTabOrder(outroArquivo_, escopo_);
    setTabOrder(escopo_, substituidos_);
    setTabOrder(substituidos_, restaurar_);

    connect(verificar_, &QPushButton::clicked, this, &JanelaRestauracao::verificar);
    connect(outroArquivo_, &QPushButton::clicked, this, &JanelaRestauracao::escolherOutroArquivo);
    // A plan belongs to one archive: picking another drops it, so a plan made for one file can
    // never be restored from a different one.
    connect(arquivos_, &QTreeWidget::currentItemChanged, this, [this] {
        plano_ = {};
        substituidos_->clear();
        restaurar_->setEnabled(false);
    });
    // A new scope only filters the plan that is already held; the archive is not read again.
    connect(escopo_, &QComboBox::currentIndexChanged, this, &JanelaRestauracao::listarSubstituidos);
    connect(substituidos_, &QTreeWidget::itemChanged, this, [this] { restaurar_->setEnabled(haEscolha()); });
    connect(restaurar_, &QPushButton::clicked, this, &JanelaRestauracao::restaurarEscolhido);
    // Kept so that the file dialog can open in the same folder.
    pastaHost_ = caminhos::paraHost(pastaBackup);
    listarArquivos(pastaHost_);
}

// A std::thread that can still be joined would call std::terminate when destroyed, so this waits
// for any running job.
JanelaRestauracao::~JanelaRestauracao() {
    if (trabalho_.joinable())
        trabalho_.join();
}

// QDir::Time puts the newest first; both patterns are given because name filters can be case
// sensitive.
void JanelaRestauracao::listarArquivos(const QString& pastaHost) {
    const QFileInfoList lista = QDir(pastaHost).entryInfoList({QStringLiteral("*.zip"), QStringLiteral("*.ZIP")}, QDir::Files,
                                                              QDir::Time);
    for (const QFileInfo& info : lista)
        arquivos_->addTopLevelItem(itemDoArquivo(info));
    // Selecting the first row goes through currentItemChanged, which starts with an empty plan.
    if (arquivos_->topLevelItemCount() > 0)
        arquivos_->setCurrentItem(arquivos_->topLevelItem(0));
}

QTreeWidgetItem* JanelaRestauracao::itemDoArquivo(const QFileInfo& info) {
    auto* item = new QTreeWidgetItem({info.fileName(), quando(info.lastModified()), tamanho(std::uint64_t(info.size()))});
    // The absolute path is the row's identity: it is compared for duplicates and becomes the
    // request's archive.
    item->setData(0, Qt::UserRole, info.absoluteFilePath());
    return item;
}

void JanelaRestauracao::adicionarArquivo(const QString& arquivoHost) {
    const QFileInfo info(arquivoHost);
    // An archive already in the list is only selected, so it is never listed twice.
    for (int i = 0; i < arquivos_->topLevelItemCount(); ++i)
        if (arquivos_->topLevelItem(i)->data(0, Qt::UserRole).toString() == info.absoluteFilePath())
            return arquivos_->setCurrentItem(arquivos_->topLevelItem(i));
    QTreeWidgetItem* item = itemDoArquivo(info);
    arquivos_->insertTopLevelItem(0, item);
    arquivos_->setCurrentItem(item);
}

void JanelaRestauracao::escolherOutroArquivo() {
    const QString arquivo = QFileDialog::getOpenFileName(this, QStringLiteral("Escolha o backup"), pastaHost_,
                                                         QStringLiteral("Backups (*.zip *.ZIP)"));
    if (!arquivo.isEmpty())
        adicionarArquivo(arquivo);
}

PedidoRestauracao JanelaRestauracao::pedidoDoArquivo() const {
    PedidoRestauracao p;
    p.unidade = unidade_;
    // With no row chosen the request carries an empty archive path.
    if (arquivos_->currentItem())
        p.arquivo = arquivos_->currentItem()->data(0, Qt::UserRole).toString();
    return p;
}

// Every school entry has the same data value, so this only tells the kind of scope; the school
// itself is the entry's text.
JanelaRestauracao::Escopo JanelaRestauracao::escopoEscolhido() const { return Escopo(escopo_->currentData().toInt()); }

// In the whole-installation scope neither school nor databases are set, so the request covers the
// whole archive.
PedidoRestauracao JanelaRestauracao::pedido() const {
    PedidoRestauracao p = pedidoDoArquivo();
    if (escopoEscolhido() == Escopo::Escola)
        p.escola = escopo_->currentText();
    if (escopoEscolhido() == Escopo::Bancos)
        for (int i = 0; i < substituidos_->topLevelItemCount(); ++i)
            if (substituidos_->topLevelItem(i)->checkState(0) == Qt::Checked)
                p.bancos << substituidos_->topLevelItem(i)->data(0, Qt::UserRole).toString();
    return p;
}

// With no database checked the request would take the whole archive: there is nothing to restore.
bool JanelaRestauracao::haEscolha() const {
    return !plano_.itens.empty() && (escopoEscolhido() != Escopo::Bancos || !pedido().bancos.isEmpty());
}

void JanelaRestauracao::verificar() {
    if (!arquivos_->currentItem())
        return;
    // The request is built here on the window's thread and captured by value, so the worker never
    // reads a widget.
    emSegundoPlano([this, pedido = pedidoDoArquivo()] {
        try {
            // The request has no scope yet, so the plan covers every file of the archive.
            const PlanoRestauracao plano = planejarRestauracao(pedido);
            QMetaObject::invokeMethod(this, [this, plano] { mostrarPlano(plano); }, Qt::QueuedConnection);
        } catch (const Erro& e) {
            // A refused archive leaves no plan; the widgets are re-enabled from here because
            // mostrarPlano is not reached.
            const QString texto = QStringLiteral("Arquivo recusado: ") + e.descricao();
            QMetaObject::invokeMethod(this, [this, texto] {
                plano_ = {};
                substituidos_->clear();
                resumo_->setText(texto);
                ocupado(false);
            }, Qt::QueuedConnection);
        }
    });
}

// Counts what the request selects; a bool `instalado` adds 1 when the file already exists. For
// example, 5 files selected of which 3 are installed asks about restoring 5 and replacing 3.
bool JanelaRestauracao::confirmado(const PedidoRestauracao& pedido) {
    int restaurados = 0, substituidos = 0;
    for (const ItemRestauracao& item : plano_.itens)
        if (pedido.inclui(item.nome)) {
            ++restaurados;
            substituidos += item.instalado;
        }
    QMessageBox pergunta(QMessageBox::Warning, windowTitle(),
                         QStringLiteral("Restaurar %1 arquivos deste backup? %2 arquivos instalados serão substituídos; "
                                        "os atuais ficam guardados em C:\\ELOVIA\\EMERGENCIA.\n\n")
                                 .arg(restaurados)
                                 .arg(substituidos) +
                             AvisoEstacoes,
                         QMessageBox::Yes | QMessageBox::No, this);
    pergunta.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
    pergunta.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
    // No is the default, so Enter alone never starts a restoration.
    pergunta.setDefaultButton(QMessageBox::No);
    return pergunta.exec() == QMessageBox::Yes;
}

void JanelaRestauracao::restaurarEscolhido() {
    if (!haEscolha())
        return;
    // The request is taken before the modal question so that later changes to the checks cannot
    // alter it.
    PedidoRestauracao escolhido = pedido();
    if (!confirmado(escolhido)) {
        resumo_->setText(QStringLiteral("Restauração cancelada; nada foi alterado."));
        return;
    }
    // The plan is copied into the job, so clearing plano_ on this thread does not affect the
    // running restoration.
    emSegundoPlano([this, pedido = std::move(escolhido), plano = plano_]() mutable {
        // Progress is reported from the worker thread and queued to the bar's thread.
        pedido.progresso = [this](int p) { QMetaObject::invokeMethod(barra_, [this, p] { barra_->setValue(p); }, Qt::QueuedConnection); };
        const ResultadoRestauracao r = restaurar(pedido, plano);
        QMetaObject::invokeMethod(this, [this, r] { mostrarResultado(r); }, Qt::QueuedConnection);
    });
}

// Waits for the previous job's thread to end, because assigning to a joinable std::thread
// terminates the program.
void JanelaRestauracao::emSegundoPlano(std::function<void()> trabalho) {
    if (trabalho_.joinable())
        trabalho_.join();
    ocupado(true);
    trabalho_ = std::thread(std::move(trabalho));
}

void JanelaRestauracao::ocupado(bool sim) {
    arquivos_->setEnabled(!sim);
    escopo_->setEnabled(!sim);
    substituidos_->setEnabled(!sim);
    verificar_->setEnabled(!sim);
    outroArquivo_->setEnabled(!sim);
    // Restaurar is re-enabled only when there is also something to restore.
    restaurar_->setEnabled(!sim && haEscolha());
    if (sim)
        barra_->setValue(0);
}

void JanelaRestauracao::mostrarPlano(const PlanoRestauracao& plano) {
    plano_ = plano;
    const QString escolhida = escopo_->currentText();
    {
        // Blocked so that rebuilding the box does not call listarSubstituidos for each temporary
        // index; it is called once below.
        const QSignalBlocker bloqueio(escopo_);
        escopo_->clear();
        escopo_->addItem(TodaInstalacao, int(Escopo::Tudo));
        for (const QString& escola : plano.escolas)
            escopo_->addItem(escola, int(Escopo::Escola));
        escopo_->addItem(BancosEscolhidos, int(Escopo::Bancos));
        // Keeps the scope chosen before when the new archive has an entry with the same text;
        // findText gives -1 otherwise, which falls back to the whole installation.
        escopo_->setCurrentIndex(std::max(0, escopo_->findText(escolhida)));
    }
    listarSubstituidos();
    ocupado(false);
}

// What the chosen scope would write: every file of the archive or of one school, or its databases
// with a box each to check.
void JanelaRestauracao::listarSubstituidos() {
    // Blocked because setting the check boxes below would otherwise fire itemChanged for each row.
    const QSignalBlocker bloqueio(substituidos_);
    substituidos_->clear();
    if (plano_.itens.empty())
        return;
    const bool bancos = escopoEscolhido() == Escopo::Bancos;
    // Used only outside the database scope; in that scope the list is being rebuilt and nothing is
    // checked yet.
    const PedidoRestauracao escolhido = pedido();
    int listados = 0;
    for (const ItemRestauracao& item : plano_.itens) {
        // The database scope lists every .MDB of the plan, not what the request currently
        // includes.
        if (bancos ? !ehNomeDeBanco(item.nome) : !escolhido.inclui(item.nome))
            continue;
        // Backslashes are only for display; the original name is kept in the row's data.
        auto* linha = new QTreeWidgetItem(
            substituidos_, {QString(item.nome).replace(u'/', u'\\'), tamanho(item.tamanho) + QStringLiteral(", ") + quando(item.data),
                            item.instalado ? tamanho(item.tamanhoInstalado) + QStringLiteral(", ") + quando(item.dataInstalada)
                                           : QStringLiteral("não existe")});
        linha->setData(0, Qt::UserRole, item.nome);
        if (bancos)
            linha->setCheckState(0, Qt::Unchecked);
        ++listados;
    }
    resumo_->setText(bancos ? QStringLiteral("Arquivo sem defeito: marque os bancos de dados a restaurar. ") + AvisoEstacoes
                            : QStringLiteral("Arquivo sem defeito: %1 arquivos a restaurar. ").arg(listados) + AvisoEstacoes);
    // In the database scope every box starts unchecked, so this keeps Restaurar off until one is
    // checked.
    restaurar_->setEnabled(haEscolha());
}

// On failure the bar goes back to 0 and the error text is shown.
void JanelaRestauracao::mostrarResultado(const ResultadoRestauracao& r) {
    barra_->setValue(r.feito ? 100 : 0);
    resumo_->setText(r.feito ? QStringLiteral("Restauração concluída: %1 arquivos restaurados; %2 anteriores guardados em %3.")
                                   .arg(r.restaurados.size())
                                   .arg(r.copiasGuardadas)
                                   .arg(r.pastaEmergencia)
                             : QStringLiteral("Restauração não feita: %1. Os arquivos instalados ficaram como estavam.").arg(r.erro));
    // After any outcome the plan is dropped, so another restoration needs a new "Verificar".
    plano_ = {};
    substituidos_->clear();
    ocupado(false);
}

}  // namespace painel::backup
