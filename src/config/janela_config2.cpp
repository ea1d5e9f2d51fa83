/*
 * The advanced configuration dialog: a title and banner over a tab panel holding a read-only
 * legend, the parameter grid with save and print buttons, and the maintainers' grid. Every event
 * goes through `tratar`, which commits open grid edits and then calls the `Config2` logic; unlike
 * `JanelaConfig` there is no repaint step. The logic may refuse a tab change or leaving a
 * maintainers' row, and the dialog then puts the tab or the cursor back. Closing commits the
 * maintainers' open row through the `done` override.
 */
#include "config/janela_config2.h"

#include "config/grade_editavel.h"
#include "config/parametros_avancados.h"
#include "platform/controles.h"
#include "platform/twips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

namespace painel {

using controles::botao;
using controles::criar;
using twips::lugar;

template <class Acao>
void JanelaConfig2::tratar(Acao&& acao) {
    grade_->encerrarEdicao();
    mantenedoras_->encerrarEdicao();
    acao();
}

JanelaConfig2::JanelaConfig2(Config2& logica, QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                       Qt::MSWindowsFixedSizeDialogHint),
      logica_(logica) {
    setObjectName(QStringLiteral("CONFIG2"));
    setWindowTitle(Config2::Legenda);
    setFixedSize(lugar(0, 0, 11520, 8520).size());

    auto* titulo = criar<QLabel>(this, QStringLiteral("Label1"), lugar(120, 120, 4200, 480));
    titulo->setText(QStringLiteral("Configurador"));
    QFont fonte = titulo->font();
    fonte.setPointSize(18);
    fonte.setBold(true);
    titulo->setFont(fonte);
    auto* banner = criar<QLabel>(this, QStringLiteral("Image1"), lugar(5040, 60, 6360, 600));
    banner->setScaledContents(true);
    banner->setPixmap(QPixmap(QStringLiteral(":/painel/titulo.png")));

    abas_ = criar<QTabWidget>(this, QStringLiteral("SSTab1"), lugar(60, 780, 11400, 7680));
    auto* basica = new QWidget(abas_);
    auto* mantenedoras = new QWidget(abas_);
    abas_->addTab(basica, QStringLiteral("Configuração básica"));
    abas_->addTab(mantenedoras, QStringLiteral("Mantenedoras"));
    abas_->addTab(new QWidget(abas_), QStringLiteral("Vago"));
    criarAbaBasica(basica);
    criarAbaMantenedoras(mantenedoras);
    connect(abas_, &QTabWidget::currentChanged, this, [this](int aba) {
        // Resetting the tab to the logic's one below fires this signal again; that second call
        // ends here.
        if (aba == logica_.aba())
            return;  // a refused change being undone
        tratar([&] {
            // The maintainers' current row (from 1, or 0) goes with the request so the logic can
            // store it before leaving the tab.
            if (logica_.mostrarAba(static_cast<Config2::Aba>(aba), linhaMantenedora()))
                return;
            // The refused row keeps the operator on it, with what was typed.
            abas_->setCurrentIndex(logica_.aba());
            mantenedoras_->setFocus();
        });
    });

    // Calls the base `done` by name, so the override below that stores the maintainers' row is
    // skipped when the logic itself closes the window.
    logica_.aoFechar([this] { QDialog::done(QDialog::Accepted); });
}

void JanelaConfig2::criarAbaBasica(QWidget* pagina) {
    // A one-row strip that only shows the legend model: no focus, no selection, no scroll bars,
    // columns stretched to the width, rows 270 twips high.
    auto* legenda = criar<QTableView>(pagina, QStringLiteral("vaSpread1"), lugar(120, 120, 11040, 300));
    legenda->setModel(&logica_.legenda());
    legenda->horizontalHeader()->hide();
    legenda->verticalHeader()->hide();
    legenda->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    legenda->verticalHeader()->setDefaultSectionSize(twips::px(270));
    legenda->setFocusPolicy(Qt::NoFocus);
    legenda->setSelectionMode(QAbstractItemView::NoSelection);
    legenda->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    legenda->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    grade_ = gradeEditavel(pagina, QStringLiteral("GRID1"), lugar(120, 480, 11040, 5940), logica_.grade());
    grade_->setColumnWidth(0, twips::px(600));
    grade_->setColumnWidth(1, twips::px(6600));
    grade_->setColumnWidth(2, twips::px(2700));
    grade_->horizontalHeader()->setStretchLastSection(true);
    // Left unsortable by its headers: the row numbers and the print show rows as they stand, so
    // parameter n stays in row n.

    QPushButton* gravar = botao(pagina, QStringLiteral("Command1"), QStringLiteral("&Gravar e sair"),
                                lugar(120, 6540, 2160, 420));
    connect(gravar, &QPushButton::clicked, this, [this] { tratar([&] { logica_.gravarESair(); }); });
    QPushButton* imprimir = botao(pagina, QStringLiteral("Command2"), QStringLiteral("&Imprimir"),
                                  lugar(2400, 6540, 1680, 420));
    connect(imprimir, &QPushButton::clicked, this, [this] {
        tratar([&] {
            if (imprimirComDialogo(this, logica_.grade(), Config2::impressao()) == ResultadoImpressao::Falhou)
                logica_.falhaImpressao();
        });
    });
}

void JanelaConfig2::criarAbaMantenedoras(QWidget* pagina) {
    mantenedoras_ = gradeEditavel(pagina, QStringLiteral("GRID_MANTENEDORAS"), lugar(120, 120, 11040, 6240),
                          logica_.mantenedoras());
    // Any key typed on a cell starts editing it, besides double-click and the edit key.
    mantenedoras_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
    auto* controle = criar<QLabel>(pagina, QStringLiteral("Data1"), lugar(120, 6480, 4200, 360));
    controle->setText(QStringLiteral("Mantenedoras diversas"));
    controle->setFrameShape(QFrame::Panel);
    // The grid keeps its selection model through every reload (a model reset does not replace it;
    // only setting another model would): one connection, or a row would be stored and refused once
    // per reload.
    connect(mantenedoras_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual, const QModelIndex& anterior) {
                // The first current row (no previous one) and moves within the same row are not
                // row changes.
                if (!anterior.isValid() || atual.row() == anterior.row())
                    return;
                const int volta = anterior.row(), coluna = anterior.column(), destino = atual.row();
                // Rows go to the logic counted from 1; the answer tells whether the row left was
                // stored.
                const bool gravada = logica_.sairDaMantenedora(volta + 1);
                // A refused row keeps the cursor; a stored new row reloads the grid.
                QTimer::singleShot(0, mantenedoras_, [this, gravada, volta, destino, coluna] {
                    const int linha = gravada ? destino : volta;
                    mantenedoras_->setCurrentIndex(logica_.mantenedoras().index(linha, coluna));
                });
            });
}

int JanelaConfig2::linhaMantenedora() const {
    const QModelIndex atual = mantenedoras_->currentIndex();
    // View rows count from 0, so row 0 answers 1.
    return atual.isValid() ? atual.row() + 1 : 0;
}

void JanelaConfig2::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    if (QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    // The logic loads its record before the grid gets its first cursor below.
    tratar([&] { logica_.ativar(); });
    // The operator starts on the first value.
    grade_->setFocus();
    // `ColunaValor` counts from 1; the view's column index from 0.
    grade_->setCurrentIndex(logica_.grade().index(0, Config2::ColunaValor - 1));
}

// Escape would throw the edits away: only the window's close box does that.
void JanelaConfig2::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

// Closing by the close box leaves the maintainers' row being edited, which is then stored.
void JanelaConfig2::done(int resultado) {
    // Commits a cell still being edited, so the stored row holds what was typed.
    mantenedoras_->encerrarEdicao();
    if (logica_.aba() == Config2::AbaMantenedoras)
        logica_.sairDaMantenedora(linhaMantenedora());
    QDialog::done(resultado);
}

void mostrarConfig2(Estado& estado, Plataforma& plataforma) {
    // A single showing: unlike `mostrarConfig` there is no reopening loop.
    Config2 logica(estado, plataforma);
    JanelaConfig2 janela(logica);
    janela.exec();
}

}  // namespace painel
