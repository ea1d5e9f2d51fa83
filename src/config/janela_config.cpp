/*
 * The school configuration dialog: it builds the two working tabs, turns each button, tab change
 * and row change into one call on the `Config` logic, and repaints pictures, tab and school row
 * from that logic afterwards. `tratar` wraps each event: it commits open grid edits, runs the
 * action, then repaints unless the logic has closed. `repintando_` is raised during each repaint,
 * so widget signals the repaint itself causes are not sent back to the logic. `mostrarConfig` runs
 * the dialog in a loop, building fresh logic and window each pass for as long as the logic asks to
 * reopen.
 */
#include "config/janela_config.h"

#include "config/grade_editavel.h"
#include "platform/controles.h"
#include "platform/twips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>

namespace painel {

namespace {

using controles::botao;
using controles::criar;
using twips::lugar;

void notaAmarela(QWidget* pai, const QString& nome, const QString& texto, const QRect& onde) {
    controles::rotuloColorido(pai, nome, texto, onde, QColor(255, 255, 0), Qt::black);
}

}  // namespace

template <class Acao>
void JanelaConfig::tratar(Acao&& acao) {
    // An edit still open in either grid is committed to its model first, so the logic reads what
    // was typed.
    for (QTableView* g : {grade_, escolas_})
        static_cast<GradeEditavel*>(g)->encerrarEdicao();
    acao();
    // After an action that closed the logic, the dialog has already been accepted and is not
    // repainted.
    if (!logica_.fechada())
        repintar();
}

JanelaConfig::JanelaConfig(Config& logica, QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                       Qt::MSWindowsFixedSizeDialogHint),
      logica_(logica) {
    setObjectName(QStringLiteral("CONFIG"));
    setWindowTitle(QStringLiteral("CONFIG CORVANA SISTEMAS"));
    // The fixed size is the form's 10200 × 7320 twips turned into pixels.
    setFixedSize(lugar(0, 0, 10200, 7320).size());

    abas_ = criar<QTabWidget>(this, QStringLiteral("SSTab1"), lugar(60, 60, 10080, 7200));
    auto* escola = new QWidget(abas_);
    auto* programador = new QWidget(abas_);
    abas_->addTab(escola, QStringLiteral("Configuração da Escola"));
    abas_->addTab(programador, QStringLiteral("Uso do Programador"));
    abas_->addTab(new QWidget(abas_), QStringLiteral("Vago"));
    criarAbaEscola(escola);
    criarAbaProgramador(programador);
    // Calls from `repintar` setting the tab are skipped here, so the logic's own choice is not
    // reported back to it.
    connect(abas_, &QTabWidget::currentChanged, this, [this](int aba) {
        if (!repintando_)
            logica_.mostrarAba(static_cast<Config::Aba>(aba));
    });

    // The logic ends the dialog by accepting it, which returns `exec` in `mostrarConfig`.
    logica_.aoFechar([this] { done(QDialog::Accepted); });
}

void JanelaConfig::criarAbaEscola(QWidget* pagina) {
    grade_ = gradeEditavel(pagina, QStringLiteral("GRID1"), lugar(120, 120, 9720, 4080), logica_.grade());
    grade_->setColumnWidth(0, twips::px(2700));
    grade_->horizontalHeader()->setStretchLastSection(true);

    notaAmarela(pagina, QStringLiteral("Label2"), QStringLiteral("Verifique o tamanho ---->"),
                lugar(120, 4920, 2400, 300));
    natural_ = criar<QLabel>(pagina, QStringLiteral("Picture1"), lugar(2640, 4320, 3360, 1560));
    natural_->setAlignment(Qt::AlignLeft | Qt::AlignTop);  // unscaled: the box cuts what does not fit
    natural_->setFrameShape(QFrame::Box);
    ajustado_ = criar<QLabel>(pagina, QStringLiteral("Image1"), lugar(6240, 4320, 1560, 780));
    // The same logo, squeezed into the 1560 × 780 twips box for comparison with the unscaled one.
    ajustado_->setScaledContents(true);
    notaAmarela(pagina, QStringLiteral("Label1"), QStringLiteral("<----- Logotipo ajustado"),
                lugar(7920, 4560, 1920, 300));

    QPushButton* gravar = botao(pagina, QStringLiteral("Command1"), QStringLiteral("&Gravar e sair"),
                                lugar(120, 6060, 2160, 420));
    connect(gravar, &QPushButton::clicked, this, [this] { tratar([&] { logica_.gravarESair(); }); });
    QPushButton* imprimir = botao(pagina, QStringLiteral("Command2"), QStringLiteral("&Imprimir"),
                                  lugar(2400, 6060, 1680, 420));
    connect(imprimir, &QPushButton::clicked, this, [this] {
        tratar([&] {
            // Only a failed print is reported; a cancelled dialog or cancelled pages are left
            // alone.
            if (imprimirComDialogo(this, logica_.grade(), Config::impressao()) == ResultadoImpressao::Falhou)
                logica_.falhaImpressao();
        });
    });
}

void JanelaConfig::criarAbaProgramador(QWidget* pagina) {
    escolas_ = gradeEditavel(pagina, QStringLiteral("grid2"), lugar(120, 120, 9720, 5640), logica_.escolas());
    escolas_->setSelectionBehavior(QAbstractItemView::SelectRows);
    escolas_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list is only looked at: Tab leaves it for "Usar".
    escolas_->setTabKeyNavigation(false);
    escolas_->setColumnWidth(0, twips::px(4200));
    escolas_->setColumnWidth(1, twips::px(2400));
    escolas_->horizontalHeader()->setStretchLastSection(true);
    connect(escolas_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                // The logic counts schools from 1: view row 0 is school 1.
                if (!repintando_ && atual.isValid())
                    logica_.selecionarEscola(atual.row() + 1);
            });

    QPushButton* usar = botao(pagina, QStringLiteral("Command3"), QStringLiteral("Usar"), lugar(120, 6060, 1680, 420));
    connect(usar, &QPushButton::clicked, this, [this] { tratar([&] { logica_.usar(); }); });
}

void JanelaConfig::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    // Each showing loads the record afresh; coming back from a message box is no new showing, so
    // the operator's edits stay.
    ativada_ = true;
    if (QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    tratar([&] { logica_.ativar(); });
}

// Escape would throw the edits away: only the window's close box does that.
void JanelaConfig::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void JanelaConfig::repintar() {
    repintando_ = true;
    const QPixmap figura = QPixmap::fromImage(logica_.logotipo());
    natural_->setPixmap(figura);
    ajustado_->setPixmap(figura);
    abas_->setCurrentIndex(logica_.aba());
    // Moves the list only when the logic's school is a real one (from 1) and differs from the
    // view's row, e.g. school 3 selects row 2.
    if (logica_.escolaAtual() >= 1 && escolas_->currentIndex().row() != logica_.escolaAtual() - 1)
        escolas_->setCurrentIndex(logica_.escolas().index(logica_.escolaAtual() - 1, 0));
    repintando_ = false;
}

void mostrarConfig(Estado& estado, Plataforma& plataforma, Config::Abertura abertura) {
    std::optional<QString> pasta;
    // The first pass opens with no folder; each pass ends when the operator closes the window, and
    // the loop repeats only while `reabrirEm` gives a folder.
    do {
        Config logica(estado, plataforma, abertura, pasta);
        JanelaConfig janela(logica);
        janela.exec();
        pasta = logica.reabrirEm();
    } while (pasta);
}

}  // namespace painel
