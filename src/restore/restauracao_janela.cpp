/*
 * The restore window lists the archives of the backup folder, reads the chosen one back on a
 * worker thread into a plan of the whole archive, filters that plan by the chosen scope into the
 * list of what would be replaced, and after a confirmation runs the restore on another worker
 * thread. Results come back to the window's thread only through queued calls (mostrarPlano,
 * mostrarResultado, livre). While work runs, aguarde_ holds a message, the controls are disabled
 * and closing is refused. Choosing another archive discards the plan, the checked databases and
 * the schools offered, so a restore only uses a plan verified for the archive that is selected.
 */
#include "restore/restauracao_janela.h"

#include "platform/caminhos.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "restore/escolas_do_arquivo.h"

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
#include <system_error>

namespace painel::backup {
namespace {

const QString TodaInstalacao = QStringLiteral("Toda a instalação");
const QString BancosEscolhidos = QStringLiteral("Bancos escolhidos");
const QString AvisoEstacoes = QStringLiteral("As outras estações devem sair do sistema antes da restauração.");
// What the engine adds to the error of a failed restore when putting back what it had replaced failed too.
const QString FalhaAoDesfazer = QStringLiteral("; ao desfazer: ");

// Day, month and year with 24-hour time down to the minute; seconds are left out, so two archives
// made in the same minute show the same time.
QString quando(const QDateTime& data) { return data.toString(QStringLiteral("dd/MM/yyyy HH:mm")); }
// Uses the user's locale for the decimal separator and the unit; the size is cast to qint64 as
// formattedDataSize requires.
QString tamanho(std::uint64_t bytes) { return QLocale().formattedDataSize(qint64(bytes)); }
// The suite's databases all carry this extension; they are what can be chosen one by one.
bool ehNomeDeBanco(const QString& nome) { return nome.endsWith(QLatin1String(".MDB"), Qt::CaseInsensitive); }

// There are three outcomes. On success it reports the counts and the emergency folder, followed by
// one line for each database still in the old format. On a failure that was undone it says nothing
// changed. On a failure whose undo also failed it points the user at the emergency folder.
QString textoDoResultado(const ResultadoRestauracao& r) {
    if (r.feito)
        return QStringLiteral("Restauração concluída: ") +
               texto::contagem(r.restaurados.size(), QStringLiteral("arquivo restaurado"), QStringLiteral("arquivos restaurados")) +
               QStringLiteral("; ") +
               texto::contagem(r.copiasGuardadas, QStringLiteral("anterior guardado"), QStringLiteral("anteriores guardados")) +
               QStringLiteral(" em ") + r.pastaEmergencia + u'.' +
               (r.bancosDoAccess.isEmpty() ? QString() : u'\n' + r.bancosDoAccess.join(u'\n'));
    // This relies on the engine appending exactly FalhaAoDesfazer to the error. If that wording
    // changes, a failed undo would be reported as "ficaram como estavam".
    if (r.erro.contains(FalhaAoDesfazer))
        return QStringLiteral("Restauração não feita: %1. ATENÇÃO: nem todos os arquivos já substituídos puderam ser repostos; "
                              "os anteriores estão guardados em %2, de onde devem ser copiados de volta.")
            .arg(r.erro, r.pastaEmergencia);
    return QStringLiteral("Restauração não feita: %1. Os arquivos instalados ficaram como estavam.").arg(r.erro);
}

}  // namespace

JanelaRestauracao::JanelaRestauracao(const QString& pastaBackup, const QString& programa, const QString& unidade,
                                     QWidget* pai)
    : QDialog(pai), programa_(programa), unidade_(unidade), arquivos_(new QTreeWidget(this)), escopo_(new QComboBox(this)),
      substituidos_(new QTreeWidget(this)), verificar_(new QPushButton(QStringLiteral("&Verificar"), this)),
      outroArquivo_(new QPushButton(QStringLiteral("&Escolher outro arquivo..."), this)),
      restaurar_(new QPushButton(QStringLiteral("&Restaurar"), this)), barra_(new QProgressBar(this)),
      resumo_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Restaurar um Backup"));
    arquivos_->setHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("Data"), QStringLiteral("Tamanho"), QStringLiteral("Escolas")});
    arquivos_->setRootIsDecorated(false);
    substituidos_->setHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("No backup"), QStringLiteral("Instalado")});
    substituidos_->setRootIsDecorated(false);
    // Before any plan exists the combo holds only the whole installation and the chosen databases,
    // so escopoEscolhido always has data to read.
    preencherEscopo({});
    // Restaurar stays off until a verification yields a plan; haEscolha decides it from then on.
    restaurar_->setEnabled(false);
    // Without this, Enter would press whichever button has focus; a restore should only start from
    // a deliberate click or its shortcut.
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
    // Nothing of the previous archive stays: its plan, its schools, its verdict.
    connect(arquivos_, &QTreeWidget::currentItemChanged, this, [this] {
        esquecerPlano();
        preencherEscopo({});
        resumo_->setText(AvisoEstacoes);
    });
    // Changing the scope only re-filters plano_; the archive is not read again.
    connect(escopo_, &QComboBox::currentIndexChanged, this, &JanelaRestauracao::listarSubstituidos);
    // listarSubstituidos blocks this list's signals while it builds the rows, so only a user's
    // click on a box reaches here. The key is the row's path below the installation, so a check
    // survives a switch to another scope and back.
    connect(substituidos_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* linha) {
        const QString nome = linha->data(0, Qt::UserRole).toString();
        if (linha->checkState(0) == Qt::Checked)
            bancosMarcados_.insert(nome);
        else
            bancosMarcados_.remove(nome);
        restaurar_->setEnabled(haEscolha());
    });
    connect(restaurar_, &QPushButton::clicked, this, &JanelaRestauracao::restaurarEscolhido);
    pastaHost_ = caminhos::paraHost(pastaBackup);
    // Selecting the first archive fires currentItemChanged, which resets the plan and the scope
    // before anything is verified.
    listarArquivos(pastaHost_);
}

JanelaRestauracao::~JanelaRestauracao() {
    // A joinable std::thread that is destroyed calls std::terminate. The worker also captures
    // this, so the window must outlive it.
    if (trabalho_.joinable())
        trabalho_.join();
}

void JanelaRestauracao::listarArquivos(const QString& pastaHost) {
    // QDir::Time sorts the newest archive first, and that one is the archive selected below.
    const QFileInfoList lista = QDir(pastaHost).entryInfoList({QStringLiteral("*.zip"), QStringLiteral("*.ZIP")}, QDir::Files,
                                                              QDir::Time);
    for (const QFileInfo& info : lista)
        arquivos_->addTopLevelItem(itemDoArquivo(info));
    if (arquivos_->topLevelItemCount() > 0)
        arquivos_->setCurrentItem(arquivos_->topLevelItem(0));
}

QTreeWidgetItem* JanelaRestauracao::itemDoArquivo(const QFileInfo& info) {
    // escolasDoArquivo reads every archive as it is listed. The absolute path in UserRole is what
    // identifies the archive from then on.
    auto* item = new QTreeWidgetItem({info.fileName(), quando(info.lastModified()), tamanho(std::uint64_t(info.size())),
                                      escolasDoArquivo(info.absoluteFilePath()).join(QStringLiteral(", "))});
    item->setData(0, Qt::UserRole, info.absoluteFilePath());
    return item;
}

void JanelaRestauracao::adicionarArquivo(const QString& arquivoHost) {
    const QFileInfo info(arquivoHost);
    // An archive that is already listed is only selected again, so picking the same file twice
    // never adds a duplicate row. The match is an exact string comparison of absolute paths.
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
    // An empty string means the dialog was cancelled, and nothing changes.
    if (!arquivo.isEmpty())
        adicionarArquivo(arquivo);
}

// This request has no school and no databases set, so the verification plans the whole archive and
// every later scope can filter that one plan.
PedidoRestauracao JanelaRestauracao::pedidoDoArquivo() const {
    PedidoRestauracao p;
    p.programa = programa_;
    p.unidade = unidade_;
    if (arquivos_->currentItem())
        p.arquivo = arquivos_->currentItem()->data(0, Qt::UserRole).toString();
    return p;
}

JanelaRestauracao::Escopo JanelaRestauracao::escopoEscolhido() const { return Escopo(escopo_->currentData().toInt()); }

PedidoRestauracao JanelaRestauracao::pedido() const {
    PedidoRestauracao p = pedidoDoArquivo();
    // The combo's text is the school folder name that came from plano_.escolas.
    if (escopoEscolhido() == Escopo::Escola)
        p.escola = escopo_->currentText();
    if (escopoEscolhido() == Escopo::Bancos) {
        // A QSet has no defined order; sorting makes the request the same for the same checks.
        p.bancos = bancosMarcados_.values();
        p.bancos.sort();
    }
    return p;
}

// With no database checked the request would take the whole archive: there is nothing to restore.
bool JanelaRestauracao::haEscolha() const {
    return !plano_.itens.empty() && (escopoEscolhido() != Escopo::Bancos || !pedido().bancos.isEmpty());
}

void JanelaRestauracao::verificar() {
    if (!arquivos_->currentItem())
        return;
    PedidoRestauracao pedido = pedidoDoArquivo();
    pedido.progresso = progressoNaBarra();
    // The plan is copied into the queued call. Both paths end in livre on the window's thread,
    // which re-enables the controls and allows closing again.
    emSegundoPlano(QStringLiteral("Aguarde o fim da verificação."), [this, pedido = std::move(pedido)] {
        try {
            const PlanoRestauracao plano = planejarRestauracao(pedido);
            QMetaObject::invokeMethod(this, [this, plano] { mostrarPlano(plano); }, Qt::QueuedConnection);
        } catch (const std::exception& e) {
            // an archive that cannot be read is refused whatever failed in reading it
            const auto* erro = dynamic_cast<const Erro*>(&e);
            // Erro carries its own description. Any other std::exception falls back to what(),
            // decoded as local 8-bit text.
            const QString texto = QStringLiteral("Arquivo recusado: ") +
                                  (erro ? erro->descricao() : QString::fromLocal8Bit(e.what()));
            QMetaObject::invokeMethod(this, [this, texto] {
                esquecerPlano();
                resumo_->setText(texto);
                livre();
            }, Qt::QueuedConnection);
        }
    });
}

bool JanelaRestauracao::confirmado(const PedidoRestauracao& pedido) {
    // The counts use the same inclui filter as the restore. The bool adds 1 for each file already
    // installed: for example, 3 files included, 2 of them installed, gives "Restaurar 3 arquivos
    // ... 2 arquivos instalados serão substituídos".
    int restaurados = 0, substituidos = 0;
    for (const ItemRestauracao& item : plano_.itens)
        if (pedido.inclui(item)) {
            ++restaurados;
            substituidos += item.instalado;
        }
    QString outra = outraInstalacao(plano_);
    if (!outra.isEmpty())
        outra += QStringLiteral("\n\n");
    QMessageBox pergunta(QMessageBox::Warning, windowTitle(),
                         QStringLiteral("Restaurar ") + texto::contagem(restaurados, QStringLiteral("arquivo"), QStringLiteral("arquivos")) +
                             QStringLiteral(" deste backup? ") +
                             texto::contagem(substituidos, QStringLiteral("arquivo instalado será substituído"),
                                             QStringLiteral("arquivos instalados serão substituídos")) +
                             QStringLiteral("; os atuais ficam guardados em C:\\ELOVIA\\EMERGENCIA.\n\n") +
                             outra + AvisoEstacoes,
                         QMessageBox::Yes | QMessageBox::No, this);
    pergunta.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
    pergunta.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
    // No is the default, so a stray Enter declines the restore.
    pergunta.setDefaultButton(QMessageBox::No);
    return pergunta.exec() == QMessageBox::Yes;
}

void JanelaRestauracao::restaurarEscolhido() {
    if (!haEscolha())
        return;
    PedidoRestauracao escolhido = pedido();
    if (!confirmado(escolhido)) {
        resumo_->setText(QStringLiteral("Restauração cancelada; nada foi alterado."));
        return;
    }
    // The progress callback and the fault seam are attached only after the confirmation, so a
    // cancelled restore leaves the request unused.
    escolhido.progresso = progressoNaBarra();
    escolhido.aposSubstituir = aposSubstituir_;
    // The plan is captured by value, so the esquecerPlano that follows on the window's thread
    // cannot change what the worker restores. restaurar never raises, so there is no try here.
    emSegundoPlano(QStringLiteral("Aguarde o fim da restauração."), [this, pedido = std::move(escolhido), plano = plano_] {
        const ResultadoRestauracao r = restaurar(pedido, plano);
        QMetaObject::invokeMethod(this, [this, r] { mostrarResultado(r); }, Qt::QueuedConnection);
    });
}

// Hidden, the window would leave the work running unseen and its outcome untold.
void JanelaRestauracao::reject() {
    // Shows why the window stays open and keeps it shown.
    if (!aguarde_.isEmpty())
        return resumo_->setText(aguarde_);
    QDialog::reject();
}

void JanelaRestauracao::emSegundoPlano(const QString& aguarde, std::function<void()> trabalho) {
    // The previous worker has already queued its result by now. It still has to be joined, because
    // assigning to a joinable std::thread calls std::terminate.
    if (trabalho_.joinable())
        trabalho_.join();
    aguarde_ = aguarde;
    habilitar(false);
    barra_->setValue(0);
    try {
        trabalho_ = std::thread(std::move(trabalho));
    } catch (const std::system_error&) {
        // std::thread raises system_error when no thread can be started. The window is freed,
        // since nothing will call livre for it.
        resumo_->setText(QStringLiteral("Erro inicializando a verificação: tente de novo."));
        livre();
    }
}

void JanelaRestauracao::livre() {
    aguarde_.clear();
    habilitar(true);
}

// The work's percent, called from its thread, shown by the window's.
std::function<void(int)> JanelaRestauracao::progressoNaBarra() {
    // The lambda captures the progress bar and not the window. Each percent is queued to the bar's
    // thread, because the worker must not touch widgets.
    return [barra = barra_](int p) { QMetaObject::invokeMethod(barra, [barra, p] { barra->setValue(p); }, Qt::QueuedConnection); };
}

void JanelaRestauracao::habilitar(bool sim) {
    arquivos_->setEnabled(sim);
    escopo_->setEnabled(sim);
    substituidos_->setEnabled(sim);
    verificar_->setEnabled(sim);
    outroArquivo_->setEnabled(sim);
    // Re-enabling does not switch Restaurar on unless a plan and a choice exist.
    restaurar_->setEnabled(sim && haEscolha());
}

// The whole installation, each school of `escolas`, the databases checked; the choice stays when
// it is still offered.
void JanelaRestauracao::preencherEscopo(const QStringList& escolas) {
    // The text is kept before clearing. findText gives -1 when that school is not in the new list,
    // and max turns that into 0, the whole installation. For example, "ESCOLA2" chosen and absent
    // from the next archive falls back to "Toda a instalação".
    const QString escolhida = escopo_->currentText();
    // Without the blocker, every clear and add would fire listarSubstituidos on a half-filled
    // combo; mostrarPlano calls it once at the end instead.
    const QSignalBlocker bloqueio(escopo_);
    escopo_->clear();
    escopo_->addItem(TodaInstalacao, int(Escopo::Tudo));
    for (const QString& escola : escolas)
        escopo_->addItem(escola, int(Escopo::Escola));
    escopo_->addItem(BancosEscolhidos, int(Escopo::Bancos));
    escopo_->setCurrentIndex(std::max(0, escopo_->findText(escolhida)));
}

void JanelaRestauracao::esquecerPlano() {
    plano_ = {};
    // The checks belong to the old plan's paths and would otherwise leak into the next archive's
    // request.
    bancosMarcados_.clear();
    substituidos_->clear();
    restaurar_->setEnabled(false);
}

void JanelaRestauracao::mostrarPlano(const PlanoRestauracao& plano) {
    plano_ = plano;
    preencherEscopo(plano.escolas);
    // Called explicitly, because preencherEscopo blocks the signal that would otherwise trigger
    // it.
    listarSubstituidos();
    livre();
}

// What the chosen scope would write: every file of the archive or of one school, or its databases
// with a box each to check.
void JanelaRestauracao::listarSubstituidos() {
    // The blocker keeps setCheckState below from reaching the itemChanged handler, which would
    // otherwise rewrite bancosMarcados_ while the list is being rebuilt.
    const QSignalBlocker bloqueio(substituidos_);
    substituidos_->clear();
    if (plano_.itens.empty())
        return;
    const bool bancos = escopoEscolhido() == Escopo::Bancos;
    const PedidoRestauracao escolhido = pedido();
    int listados = 0;
    for (const ItemRestauracao& item : plano_.itens) {
        // In the database scope, every database below the installation is listed, checked or not,
        // so the user has something to check. The other scopes list exactly what inclui takes.
        if (bancos ? item.naInstalacao.isEmpty() || !ehNomeDeBanco(item.nome) : !escolhido.inclui(item))
            continue;
        auto* linha = new QTreeWidgetItem(
            substituidos_, {item.logico, tamanho(item.tamanho) + QStringLiteral(", ") + quando(item.data),
                            item.noServidor  ? QStringLiteral("no servidor")
                            : item.instalado ? tamanho(item.tamanhoInstalado) + QStringLiteral(", ") + quando(item.dataInstalada)
                                             : QStringLiteral("não existe")});
        linha->setData(0, Qt::UserRole, item.naInstalacao);
        if (bancos)
            linha->setCheckState(0, bancosMarcados_.contains(item.naInstalacao) ? Qt::Checked : Qt::Unchecked);
        ++listados;
    }
    resumo_->setText(bancos ? QStringLiteral("Arquivo sem defeito: marque os bancos de dados a restaurar. ") + AvisoEstacoes
                            : QStringLiteral("Arquivo sem defeito: ") +
                                  texto::contagem(listados, QStringLiteral("arquivo a restaurar"), QStringLiteral("arquivos a restaurar")) +
                                  QStringLiteral(". ") + AvisoEstacoes);
    // In the database scope this stays off until a box is checked.
    restaurar_->setEnabled(haEscolha());
}

void JanelaRestauracao::mostrarResultado(const ResultadoRestauracao& r) {
    if (!r.feito)
        barra_->setValue(0);
    resumo_->setText(textoDoResultado(r));
    // The installed files have changed, so the plan's installed sizes and dates are stale. Another
    // restore needs a new verification.
    esquecerPlano();
    livre();
}

}  // namespace painel::backup
