/*
 * Lays out a tabbed panel whose tabs wrap into rows holding a fixed number each. A Fileira child
 * paints those rows and turns clicks and keys into mostrar calls, while a QStackedWidget holds the
 * pages below. Tab rectangles, row heights and the page area are all computed on demand from the
 * panel's width, the tab count and the row font. posicionar applies them again after each added
 * tab, font change or resize, and a page change made by any route repaints the rows.
 */
#include "operators/abas_em_linhas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace painel {

namespace {
constexpr int MargemDaLegenda = 8;  // above and below a tab's caption, together
constexpr int BordaDaMoldura = 2;
constexpr int MargemLateral = 6;    // left and right of a tab's caption, together
// Floor for fonteQueCabe; captions still too wide at this size are left as they are.
constexpr qreal MenorFonte = 6.0;   // points
// Shrink step in points: a 9 pt font reaches the 6 pt floor after twelve steps.
constexpr qreal PassoDaFonte = 0.25;
}  // namespace

// The rows of tabs along the panel's top edge.
class AbasEmLinhas::Fileira : public QWidget {
public:
    explicit Fileira(AbasEmLinhas& painel) : QWidget(&painel), painel_(painel) {
        // With tab focus only, clicking a tab changes the page without taking the keyboard from a
        // field on the page.
        setFocusPolicy(Qt::TabFocus);
        setObjectName(QStringLiteral("Fileira"));
    }

protected:
    // Plain raised tabs: the chosen one in the colour of the page and a little taller, opening
    // into the page when it stands in the row next to it.
    void paintEvent(QPaintEvent*) override {
        QPainter pintor(this);
        // The chosen tab is painted last, so its larger rectangle covers its neighbours' edges.
        // With no pages atual is -1 and only the unchosen loop runs, which also draws nothing.
        const int atual = painel_.atual();
        for (int aba = 0; aba < painel_.quantidade(); ++aba) {
            if (aba != atual)
                pintarAba(pintor, aba, false);
        }
        if (atual >= 0)
            pintarAba(pintor, atual, true);
    }

    void mousePressEvent(QMouseEvent* evento) override {
        if (evento->button() != Qt::LeftButton)
            return;
        for (int aba = 0; aba < painel_.quantidade(); ++aba) {
            if (painel_.retanguloAba(aba).contains(evento->position().toPoint())) {
                painel_.mostrar(aba);
                return;
            }
        }
    }

    void keyPressEvent(QKeyEvent* evento) override {
        // Arrows and Home/End clamp instead of wrapping. With no pages, atual and ultima are both
        // -1, and any result is dropped by mostrar's range check.
        const int ultima = painel_.quantidade() - 1;
        int aba = painel_.atual();
        switch (evento->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up: aba = std::max(0, aba - 1); break;
        case Qt::Key_Right:
        case Qt::Key_Down: aba = std::min(ultima, aba + 1); break;
        case Qt::Key_Home: aba = 0; break;
        case Qt::Key_End: aba = ultima; break;
        default: QWidget::keyPressEvent(evento); return;
        }
        painel_.mostrar(aba);
    }

    void focusInEvent(QFocusEvent* evento) override {
        QWidget::focusInEvent(evento);
        update();
    }
    void focusOutEvent(QFocusEvent* evento) override {
        QWidget::focusOutEvent(evento);
        update();
    }

private:
    void pintarAba(QPainter& pintor, int aba, bool escolhida) {
        const QColor fundo = palette().color(QPalette::Window);
        // The one-pixel right trim leaves a gap column between neighbouring tabs. Unchosen tabs
        // also lose 2 px at the top and 1 px elsewhere, which makes the chosen one look taller.
        QRect r = painel_.retanguloAba(aba).adjusted(0, 0, -1, 0);
        if (!escolhida)
            r.adjust(1, 2, -1, -1);
        pintor.fillRect(r, escolhida ? fundo : fundo.darker(108));
        pintor.setPen(palette().color(QPalette::Dark));
        pintor.drawLine(r.bottomLeft(), r.topLeft());
        pintor.drawLine(r.topLeft(), r.topRight());
        pintor.drawLine(r.topRight(), r.bottomRight());
        // The chosen tab in the last row has no bottom line, and the panel's paintEvent erases the
        // frame under it, so the tab opens into the page. A chosen tab in an upper row is not next
        // to the page and stays closed.
        if (!escolhida || !painel_.naUltimaLinha(aba))
            pintor.drawLine(r.bottomLeft(), r.bottomRight());

        const QRect texto = r.adjusted(MargemLateral / 2, 0, -MargemLateral / 2, 0);
        pintor.setPen(palette().color(QPalette::WindowText));
        pintor.drawText(texto, Qt::AlignCenter, painel_.legenda(aba));
        if (escolhida && hasFocus()) {
            QStyleOptionFocusRect foco;
            foco.initFrom(this);
            foco.rect = fontMetrics().boundingRect(texto, Qt::AlignCenter, painel_.legenda(aba)).adjusted(-2, 0, 2, 0);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &foco, &pintor, this);
        }
    }

    AbasEmLinhas& painel_;
};

// abasPorLinha divides in every geometry method, so it must be at least 1.
AbasEmLinhas::AbasEmLinhas(int abasPorLinha, QWidget* pai)
    : QWidget(pai), abasPorLinha_(abasPorLinha), fonteDasAbas_(font()) {
    fileira_ = new Fileira(*this);
    paginas_ = new QStackedWidget(this);
    // The tab row stands for the panel in the tab order.
    setFocusProxy(fileira_);
    setFocusPolicy(Qt::TabFocus);
    connect(paginas_, &QStackedWidget::currentChanged, fileira_, qOverload<>(&QWidget::update));
    posicionar();
}

void AbasEmLinhas::definirFonteDasAbas(const QFont& fonte) {
    fonteDasAbas_ = fonte;
    posicionar();
}

QFont AbasEmLinhas::fonteQueCabe() const {
    // Each caption gets a column's width less the side margins: for example, a width of 600 with 4
    // tabs per row gives 150 - 6 = 144 px. The caption is first condensed, then shrunk step by
    // step until every caption fits.
    const int largura = width() / abasPorLinha_ - MargemLateral;
    const auto cabe = [&](const QFont& fonte) {
        const QFontMetrics medidas(fonte);
        for (const QString& legenda : legendas_) {
            if (medidas.horizontalAdvance(legenda) > largura)
                return false;
        }
        return true;
    };
    QFont fonte = fonteDasAbas_;
    if (!cabe(fonte))
        fonte.setStretch(QFont::SemiCondensed);
    while (!cabe(fonte) && fonte.pointSizeF() - PassoDaFonte >= MenorFonte)
        fonte.setPointSizeF(fonte.pointSizeF() - PassoDaFonte);
    return fonte;
}

void AbasEmLinhas::adicionarAba(QWidget* pagina, const QString& legenda) {
    legendas_ << legenda;
    paginas_->addWidget(pagina);
    posicionar();
}

int AbasEmLinhas::atual() const { return paginas_->currentIndex(); }

void AbasEmLinhas::mostrar(int aba) {
    if (aba >= 0 && aba < quantidade())
        paginas_->setCurrentIndex(aba);
}

QWidget* AbasEmLinhas::pagina(int aba) const { return paginas_->widget(aba); }

// Rounds up: 7 tabs at 3 per row take (7 + 2) / 3 = 3 rows.
int AbasEmLinhas::linhas() const { return (quantidade() + abasPorLinha_ - 1) / abasPorLinha_; }

// This uses the row font, which posicionar sets before any geometry, so a smaller fitted font also
// lowers the rows.
int AbasEmLinhas::alturaDaLinha() const { return fileira_->fontMetrics().height() + MargemDaLegenda; }

int AbasEmLinhas::alturaDasFileiras() const { return std::max(1, linhas()) * alturaDaLinha(); }

// Tab 4 at 3 per row on a width of 300 lands at column 1, row 1, that is (100, row height). The
// remainder of the division is left unused at the right.
QRect AbasEmLinhas::retanguloAba(int aba) const {
    const int largura = width() / abasPorLinha_;
    return QRect((aba % abasPorLinha_) * largura, (aba / abasPorLinha_) * alturaDaLinha(), largura, alturaDaLinha());
}

QRect AbasEmLinhas::areaDasPaginas() const {
    return QRect(0, alturaDasFileiras(), width(), height() - alturaDasFileiras())
        .adjusted(BordaDaMoldura, BordaDaMoldura, -BordaDaMoldura, -BordaDaMoldura);
}

void AbasEmLinhas::posicionar() {
    // At width 0 the column would be negative and every font would fail, shrinking the font to the
    // floor.
    if (width() > 0)
        fileira_->setFont(fonteQueCabe());
    fileira_->setGeometry(0, 0, width(), alturaDasFileiras());
    paginas_->setGeometry(areaDasPaginas());
    update();
}

void AbasEmLinhas::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    posicionar();
}

bool AbasEmLinhas::naUltimaLinha(int aba) const { return aba / abasPorLinha_ == linhas() - 1; }

void AbasEmLinhas::paintEvent(QPaintEvent*) {
    QPainter pintor(this);
    const QRect moldura = QRect(0, alturaDasFileiras(), width(), height() - alturaDasFileiras()).adjusted(0, 0, -1, -1);
    pintor.fillRect(moldura, palette().color(QPalette::Window));
    pintor.setPen(palette().color(QPalette::Dark));
    pintor.drawRect(moldura);
    if (atual() >= 0 && naUltimaLinha(atual())) {
        const QRect aba = retanguloAba(atual());
        pintor.setPen(palette().color(QPalette::Window));
        // The line starts one pixel in and stops two pixels short, matching the tab's trimmed
        // sides, so only the frame line between them is erased.
        pintor.drawLine(aba.left() + 1, moldura.top(), aba.right() - 2, moldura.top());
    }
}

void AbasEmLinhas::keyPressEvent(QKeyEvent* evento) {
    const bool ctrl = evento->modifiers() & Qt::ControlModifier;
    const int n = quantidade();
    if (ctrl && n > 0) {
        switch (evento->key()) {
        case Qt::Key_Tab:
        // Ctrl+Tab wraps around: with 5 pages, going forward from page 4 gives page 0, and going
        // back from page 0 gives (0 + 5 - 1) % 5 = 4.
        case Qt::Key_PageDown: mostrar((atual() + 1) % n); return;
        case Qt::Key_Backtab:
        case Qt::Key_PageUp: mostrar((atual() + n - 1) % n); return;
        default: break;
        }
    }
    QWidget::keyPressEvent(evento);
}

}  // namespace painel
