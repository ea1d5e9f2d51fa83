/*
 * Prints a grid model on a QPrinter, page by page, below a header described by a string of slash
 * codes. interpretarCabecalho turns that string into lines of font-tagged pieces in left, centre
 * and right slots. Impressao then sets the margins, sizes the columns from their widest texts and
 * paints the rows, starting a new page with the header repeated when a row no longer fits.
 * imprimirComDialogo wraps this in a print dialog and a cancellable progress box, and tells a
 * cancelled print apart from a failed one.
 */
#include "config/impressao_grade.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QTextOption>
#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

namespace painel {

namespace {

// The margins in ConfiguracaoImpressao are in twips; dividing by 20 gives points.
constexpr qreal TwipsPorPonto = 20;
// Fill for the row and column header cells when shadows are on.
const QColor Sombra(224, 224, 224);

// A piece of header text in its font; `pagina` stands for the page number.
struct Trecho {
    QString texto;
    QFont fonte;
    bool pagina = false;
};

enum Alinhamento { Esquerda, Centro, Direita };

// One printed header line; each of its three slots is drawn from its own anchor on the page.
struct LinhaCabecalho {
    std::array<std::vector<Trecho>, 3> partes;  // by Alinhamento
    QFont fonte;  // the font in force at the end of the line, which sets the height of an empty one
};

QFont fonteDaGrade() {
    QFont fonte;
    fonte.setPointSizeF(10);
    return fonte;
}

// Text runs up to the next slash and is stored in the slot and font then in force. A code changes
// the font, the slot or the line, and one space right after a code is dropped. With "/fb1
// /fi1Title", bold and italic are switched on and "Title" is stored with no leading space.
std::vector<LinhaCabecalho> interpretarCabecalho(const QString& codigos) {
    std::vector<LinhaCabecalho> linhas(1);
    QFont fonte = fonteDaGrade();
    Alinhamento alinhamento = Esquerda;
    QString texto;
    // Flushes the pending text as one piece; called before every code so that each piece keeps the
    // font it was typed under.
    const auto guardarTexto = [&] {
        if (!texto.isEmpty())
            linhas.back().partes[alinhamento].push_back({texto, fonte, false});
        texto.clear();
    };

    qsizetype i = 0;
    const auto comeca = [&](const char* codigo) { return QStringView(codigos).mid(i).startsWith(QLatin1String(codigo)); };
    // The value of /fn"..." or /fz"...": `i` stands on the opening quote.
    const auto entreAspas = [&] {
        const qsizetype fim = codigos.indexOf(u'"', i + 1);
        const QString valor = codigos.mid(i + 1, fim < 0 ? -1 : fim - i - 1);
        i = fim < 0 ? codigos.size() : fim + 1;
        return valor;
    };
    // For /fb1 the character after the three code letters is '1', so the result is true and `i`
    // moves by 4. A missing digit counts as off and moves `i` by only 3.
    const auto ligado = [&] {
        const bool valor = i + 3 < codigos.size() && codigos[i + 3] == u'1';
        i += i + 3 < codigos.size() && codigos[i + 3].isDigit() ? 4 : 3;
        return valor;
    };

    while (i < codigos.size()) {
        if (codigos[i] != u'/') {
            texto += codigos[i++];
            continue;
        }
        guardarTexto();
        if (comeca("/fn\"")) {
            i += 3;
            const QString face = entreAspas();
            fonte.setFamily(face);
            // A face the machine lacks falls back to a similar one.
            fonte.setFamilies({face, QStringLiteral("Lucida Sans"), QStringLiteral("DejaVu Sans")});
            fonte.setStyleHint(QFont::SansSerif);
        } else if (comeca("/fz\"")) {
            i += 3;
            const double pontos = entreAspas().toDouble();
            // A size that reads as zero, negative or not a number keeps the current size.
            if (pontos > 0)
                fonte.setPointSizeF(pontos);
        } else if (comeca("/fb")) {
            fonte.setBold(ligado());
        } else if (comeca("/fi")) {
            fonte.setItalic(ligado());
        } else if (comeca("/fu")) {
            fonte.setUnderline(ligado());
        } else if (comeca("/f") && i + 2 < codigos.size() && codigos[i + 2].isDigit()) {
            i += 3;
        } else if (comeca("/n")) {
            // The line being closed keeps the font in force at this point, which sets its height
            // if it holds no text.
            linhas.back().fonte = fonte;
            linhas.emplace_back();
            alinhamento = Esquerda;
            i += 2;
        } else if (comeca("/l") || comeca("/c") || comeca("/r")) {
            alinhamento = codigos[i + 1] == u'l' ? Esquerda : codigos[i + 1] == u'c' ? Centro : Direita;
            i += 2;
        } else if (comeca("/p")) {
            // Placeholder replaced by the page number each time the header is painted.
            linhas.back().partes[alinhamento].push_back({{}, fonte, true});
            i += 2;
        } else {
            texto += codigos[i++];  // a slash that starts no code is text
            continue;
        }
        if (i < codigos.size() && codigos[i] == u' ')
            ++i;
    }
    guardarTexto();
    linhas.back().fonte = fonte;
    return linhas;
}

// Lays out and paints one print of a grid.
class Impressao {
public:
    Impressao(const QAbstractItemModel& modelo, QPrinter& impressora, const ConfiguracaoImpressao& configuracao)
        : modelo_(modelo), impressora_(impressora), c_(configuracao),
          cabecalho_(interpretarCabecalho(configuracao.cabecalho)) {}

    // `continuar` is asked before the first page and before each new one, with that page's number.
    // A false answer ends the print and returns false; after pages have begun, the job is also
    // aborted on the printer.
    bool imprimir(const std::function<bool(int)>& continuar) {
        impressora_.setFullPage(false);
        definirMargens();
        if (continuar && !continuar(1))
            return false;
        if (!pintor_.begin(&impressora_))
            return false;
        // With setFullPage(false) the painter's origin is the printable area's corner, so the area
        // starts at (0, 0).
        area_ = QRectF(QPointF(0, 0), impressora_.pageRect(QPrinter::DevicePixel).size());
        pintor_.setFont(fonteDaGrade());
        const QFontMetricsF medidas = pintor_.fontMetrics();
        // Horizontal padding is half an average character and vertical padding a sixth of the line
        // height, both in the grid font.
        folga_ = medidas.averageCharWidth() / 2;
        folgaVertical_ = medidas.height() / 6;
        medirColunas();

        int pagina = 1;
        iniciarPagina(pagina);
        for (int linha = 0; linha < modelo_.rowCount(); ++linha) {
            const qreal altura = alturaDaLinha(linha);
            // The second test keeps at least one row on each page: a row taller than the page is
            // printed anyway, rather than opening empty page after empty page.
            if (y_ + altura > area_.bottom() && y_ > topoDosDados_) {
                fecharPagina();
                if (continuar && !continuar(pagina + 1)) {
                    impressora_.abort();
                    return false;
                }
                impressora_.newPage();
                iniciarPagina(++pagina);
            }
            pintarLinha(linha, altura);
        }
        fecharPagina();
        // A failure to finish the painting makes the whole print count as failed.
        return pintor_.end();
    }

private:
    // A printer refuses every margin at once when one is below what it can reach (the old
    // layouts ask for a few twips on some sides): those are raised to its minimum, so that the
    // others, the wide left margin among them, still hold.
    void definirMargens() {
        // A top margin of 3 twips asks for 0.15 points, which most printers refuse.
        const QMarginsF pedidas =
            QMarginsF(c_.margemEsquerda, c_.margemTopo, c_.margemDireita, c_.margemBase) / TwipsPorPonto;
        if (impressora_.setPageMargins(pedidas, QPageLayout::Point))
            return;
        // Only the sides below the printer's minimum are raised; the other margins stay as asked.
        QPageLayout layout = impressora_.pageLayout();
        layout.setUnits(QPageLayout::Point);
        const QMarginsF minimas = layout.minimumMargins();
        impressora_.setPageMargins(QMarginsF(std::max(pedidas.left(), minimas.left()), std::max(pedidas.top(), minimas.top()),
                                             std::max(pedidas.right(), minimas.right()),
                                             std::max(pedidas.bottom(), minimas.bottom())),
                                   QPageLayout::Point);
    }


    QVariant celula(int linha, int coluna, int papel) const {
        return modelo_.data(modelo_.index(linha, coluna), papel);
    }
    QString cabecalhoDaLinha(int linha) const { return modelo_.headerData(linha, Qt::Vertical).toString(); }
    QString cabecalhoDaColuna(int coluna) const { return modelo_.headerData(coluna, Qt::Horizontal).toString(); }

    qreal larguraDoTexto(const QString& texto) {
        return pintor_.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, texto).width();
    }
    // Height of the text wrapped to the column's width less its padding, never narrower than 1
    // unit.
    qreal alturaDoTexto(const QString& texto, qreal largura) {
        QTextOption opcao;
        opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        const qreal util = qMax<qreal>(largura - 2 * folga_, 1);
        return pintor_.boundingRect(QRectF(0, 0, util, 1e6), texto, opcao).height();
    }

    // Each column as wide as its widest text. When the page is too narrow, the columns that fit an
    // equal share of it keep their width and the wider ones share what is left, so that a long
    // value wraps rather than its short label.
    void medirColunas() {
        // The row header column is as wide as its widest label plus padding, and 0 when row
        // headers are off.
        larguraCabecalhoLinhas_ = 0;
        if (c_.cabecalhosLinhas)
            for (int linha = 0; linha < modelo_.rowCount(); ++linha)
                larguraCabecalhoLinhas_ = qMax(larguraCabecalhoLinhas_, larguraDoTexto(cabecalhoDaLinha(linha)) + 2 * folga_);
        larguras_.assign(size_t(modelo_.columnCount()), 0);
        qreal total = 0;
        for (int coluna = 0; coluna < modelo_.columnCount(); ++coluna) {
            qreal largura = c_.cabecalhosColunas ? larguraDoTexto(cabecalhoDaColuna(coluna)) : 0;
            for (int linha = 0; linha < modelo_.rowCount(); ++linha)
                largura = qMax(largura, larguraDoTexto(celula(linha, coluna, Qt::DisplayRole).toString()));
            larguras_[size_t(coluna)] = largura + 2 * folga_ + 1;
            total += larguras_[size_t(coluna)];
        }
        // Column sizing example: with 300 units available and widths 50, 100 and 400, the share is
        // 100, so the first two keep their widths and leave 150. The next pass gives a share of
        // 150, which the 400 column exceeds, so nothing changes and that column is set to 150.
        qreal disponivel = area_.width() - larguraCabecalhoLinhas_;
        if (total <= disponivel)
            return;
        std::vector<size_t> largas(larguras_.size());
        std::iota(largas.begin(), largas.end(), size_t(0));
        // Each removal frees room and can raise the share, so passes repeat until one removes
        // nothing.
        for (bool mudou = true; mudou && !largas.empty();) {
            mudou = false;
            const qreal parte = disponivel / qreal(largas.size());
            for (auto i = largas.begin(); i != largas.end();) {
                if (larguras_[*i] <= parte) {
                    disponivel -= larguras_[*i];
                    i = largas.erase(i);
                    mudou = true;
                } else {
                    ++i;
                }
            }
        }
        for (size_t i : largas)
            larguras_[i] = qMax<qreal>(disponivel / qreal(largas.size()), 2 * folga_ + 1);
    }

    // At least one line of the grid font, else the tallest wrapped cell, plus top and bottom
    // padding.
    qreal alturaDaLinha(int linha) {
        qreal altura = pintor_.fontMetrics().height();
        for (int coluna = 0; coluna < modelo_.columnCount(); ++coluna)
            altura = qMax(altura, alturaDoTexto(celula(linha, coluna, Qt::DisplayRole).toString(), larguras_[size_t(coluna)]));
        return altura + 2 * folgaVertical_;
    }

    // Header line heights use the printer's metrics, the tallest font on the line setting it. The
    // centre slot is centred on the page and the right slot ends at the right edge.
    void pintarCabecalho(int pagina) {
        y_ = area_.top();
        for (const LinhaCabecalho& linha : cabecalho_) {
            qreal altura = QFontMetricsF(linha.fonte, &impressora_).height();
            for (const auto& parte : linha.partes)
                for (const Trecho& t : parte)
                    altura = qMax(altura, QFontMetricsF(t.fonte, &impressora_).height());
            for (int lado = Esquerda; lado <= Direita; ++lado) {
                const auto& parte = linha.partes[size_t(lado)];
                qreal largura = 0;
                for (const Trecho& t : parte)
                    largura += QFontMetricsF(t.fonte, &impressora_).horizontalAdvance(textoDe(t, pagina));
                qreal x = lado == Esquerda ? area_.left()
                          : lado == Centro ? area_.center().x() - largura / 2
                                           : area_.right() - largura;
                for (const Trecho& t : parte) {
                    const QString texto = textoDe(t, pagina);
                    pintor_.setFont(t.fonte);
                    pintor_.setPen(Qt::black);
                    pintor_.drawText(QPointF(x, y_ + QFontMetricsF(t.fonte, &impressora_).ascent()), texto);
                    x += QFontMetricsF(t.fonte, &impressora_).horizontalAdvance(texto);
                }
            }
            y_ += altura;
        }
        // Restores the grid font, which the row and column sizing metrics depend on.
        pintor_.setFont(fonteDaGrade());
    }
    static QString textoDe(const Trecho& t, int pagina) { return t.pagina ? QString::number(pagina) : t.texto; }

    // Header cells get the grey fill when shadows are on. Data cells take the model's background
    // and foreground brushes only when colours are on. The cell frame is drawn only with grid
    // lines on.
    void pintarCelula(const QRectF& onde, const QString& texto, bool cabecalho, const QModelIndex& indice) {
        QColor frente = Qt::black;
        if (cabecalho && c_.sombras) {
            pintor_.fillRect(onde, Sombra);
        } else if (!cabecalho && c_.cores) {
            if (const QVariant fundo = modelo_.data(indice, Qt::BackgroundRole); fundo.canConvert<QBrush>())
                pintor_.fillRect(onde, fundo.value<QBrush>());
            if (const QVariant cor = modelo_.data(indice, Qt::ForegroundRole); cor.canConvert<QBrush>())
                frente = cor.value<QBrush>().color();
        }
        QTextOption opcao(cabecalho ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        pintor_.setPen(frente);
        pintor_.drawText(onde.adjusted(folga_, folgaVertical_, -folga_, -folgaVertical_), texto, opcao);
        if (c_.linhasGrade) {
            pintor_.setPen(QPen(Qt::black, 0));
            pintor_.drawRect(onde);
        }
    }

    void iniciarPagina(int pagina) {
        pintarCabecalho(pagina);
        topoDaGrade_ = y_;
        // The column header row is repeated on every page, with a blank corner cell above the row
        // headers.
        if (c_.cabecalhosColunas) {
            const qreal altura = pintor_.fontMetrics().height() + 2 * folgaVertical_;
            qreal x = area_.left();
            if (c_.cabecalhosLinhas) {
                pintarCelula(QRectF(x, y_, larguraCabecalhoLinhas_, altura), {}, true, {});
                x += larguraCabecalhoLinhas_;
            }
            for (int coluna = 0; coluna < modelo_.columnCount(); ++coluna) {
                pintarCelula(QRectF(x, y_, larguras_[size_t(coluna)], altura), cabecalhoDaColuna(coluna), true, {});
                x += larguras_[size_t(coluna)];
            }
            y_ += altura;
        }
        // Rows start below the header and column titles; the page break test measures against
        // this.
        topoDosDados_ = y_;
    }

    void pintarLinha(int linha, qreal altura) {
        qreal x = area_.left();
        if (c_.cabecalhosLinhas) {
            pintarCelula(QRectF(x, y_, larguraCabecalhoLinhas_, altura), cabecalhoDaLinha(linha), true, {});
            x += larguraCabecalhoLinhas_;
        }
        for (int coluna = 0; coluna < modelo_.columnCount(); ++coluna) {
            const QModelIndex indice = modelo_.index(linha, coluna);
            pintarCelula(QRectF(x, y_, larguras_[size_t(coluna)], altura), modelo_.data(indice).toString(), false, indice);
            x += larguras_[size_t(coluna)];
        }
        y_ += altura;
    }

    void fecharPagina() {
        // The border frames the column titles and rows painted on this page, and is skipped when
        // nothing was painted below the header.
        if (!c_.borda || y_ <= topoDaGrade_)
            return;
        qreal largura = larguraCabecalhoLinhas_;
        for (qreal l : larguras_)
            largura += l;
        pintor_.setPen(QPen(Qt::black, pintor_.fontMetrics().lineWidth() * 2));
        pintor_.setBrush(Qt::NoBrush);
        pintor_.drawRect(QRectF(area_.left(), topoDaGrade_, largura, y_ - topoDaGrade_));
    }

    const QAbstractItemModel& modelo_;
    QPrinter& impressora_;
    const ConfiguracaoImpressao& c_;
    const std::vector<LinhaCabecalho> cabecalho_;
    QPainter pintor_;
    QRectF area_;
    qreal folga_ = 0;
    qreal folgaVertical_ = 0;
    qreal larguraCabecalhoLinhas_ = 0;
    std::vector<qreal> larguras_;
    qreal y_ = 0;
    qreal topoDaGrade_ = 0;
    qreal topoDosDados_ = 0;
};

}  // namespace

bool imprimirGrade(const QAbstractItemModel& modelo, QPrinter& impressora, const ConfiguracaoImpressao& configuracao,
                   const std::function<bool(int)>& continuar) {
    return Impressao(modelo, impressora, configuracao).imprimir(continuar);
}

// Returns Desistiu when the dialog is closed or the progress box is cancelled, Impresso on success
// and Falhou otherwise.
ResultadoImpressao imprimirComDialogo(QWidget* pai, const QAbstractItemModel& modelo,
                                      const ConfiguracaoImpressao& configuracao) {
    QPrinter impressora(QPrinter::HighResolution);
    QPrintDialog dialogo(&impressora, pai);
    if (dialogo.exec() != QDialog::Accepted)
        return ResultadoImpressao::Desistiu;

    // A range of 0 to 0 shows a busy bar with no percentage.
    QProgressDialog caixa(configuracao.textoAbortar, QStringLiteral("Cancelar"), 0, 0, pai);
    caixa.setWindowTitle(configuracao.textoAbortar);
    caixa.setWindowModality(Qt::ApplicationModal);
    caixa.setMinimumDuration(0);
    caixa.show();
    bool desistiu = false;
    // The callback processes pending events at each page so that the Cancelar button is seen, and
    // records whether it was pressed.
    const bool impresso = imprimirGrade(modelo, impressora, configuracao, [&](int) {
        QCoreApplication::processEvents();
        desistiu = caixa.wasCanceled();
        return !desistiu;
    });
    if (impresso)
        return ResultadoImpressao::Impresso;
    return desistiu ? ResultadoImpressao::Desistiu : ResultadoImpressao::Falhou;
}

}  // namespace painel
