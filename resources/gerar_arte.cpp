// Draws the main menu's artwork: the background picture, the title picture and the window icon.
// The PNGs it writes are committed next to this file; run it again only after changing a drawing:
//   painel-gerar-arte <folder>
#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <cstdio>

namespace {

// Sans-serif family for the calculator display and the title's caption; if it is not installed,
// Qt's font matching substitutes another family, so the pictures can differ between machines.
const QString Fonte = QStringLiteral("DejaVu Sans");
// Serif family for the title word and the icon's letter.
const QString FonteTitulo = QStringLiteral("DejaVu Serif");

QFont fonte(const QString& familia, double pixels, int peso = QFont::Normal, bool italico = false) {
    QFont f(familia);
    f.setPixelSize(qRound(pixels));
    f.setWeight(QFont::Weight(peso));
    f.setItalic(italico);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// A soft shadow under an object standing on the desk.
void sombra(QPainter& p, const QRectF& base) {
    // The gradient's radius is half the base's width. A circle of that radius is drawn and then
    // squeezed vertically about the base's centre by height over width, turning it into an ellipse
    // the size of the base. Example: base 130 x 22 gives a factor of about 0.169, so the 65-unit
    // radius becomes 11 units tall. The save and restore keep this squeeze off later drawings.
    QRadialGradient g(base.center(), base.width() / 2);
    g.setColorAt(0, QColor(0, 0, 0, 110));
    g.setColorAt(1, QColor(0, 0, 0, 0));
    p.save();
    p.translate(base.center());
    p.scale(1, base.height() / base.width());
    p.translate(-base.center());
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(base.center(), base.width() / 2, base.width() / 2);
    p.restore();
}

// Gradient along y in the painter's current units. The range must match the shape's own
// coordinates; beyond it the end colours are padded.
QLinearGradient vertical(qreal y0, qreal y1, const QColor& a, const QColor& b) {
    QLinearGradient g(0, y0, 0, y1);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

// Same as vertical, along x.
QLinearGradient horizontal(qreal x0, qreal x1, const QColor& a, const QColor& b) {
    QLinearGradient g(x0, 0, x1, 0);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

// Covers the top 280 units of the 634-wide layout. The desk, drawn later from y 276, overlaps its
// last 4 units so no gap shows between them.
void parede(QPainter& p, const QSizeF& t) {
    p.fillRect(QRectF(0, 0, t.width(), 280), vertical(0, 280, QColor(10, 22, 44), QColor(24, 48, 82)));
    // A lamp somewhere to the right lights the wall behind the whiteboard.
    QRadialGradient luz(QPointF(470, 150), 330);
    luz.setColorAt(0, QColor(90, 130, 180, 70));
    luz.setColorAt(1, QColor(90, 130, 180, 0));
    p.fillRect(QRectF(0, 0, t.width(), 280), luz);
    // Faint wall panels.
    p.setPen(QPen(QColor(255, 255, 255, 10), 1));
    for (int x = 0; x < t.width(); x += 48)
        p.drawLine(QPointF(x + 0.5, 30), QPointF(x + 0.5, 270));
}

// The board behind the module captions. Its mid-tone keeps the captions readable in every colour
// they take: yellow and green at first, black and white once the mouse has passed over them.
void quadroModulos(QPainter& p) {
    // Units of the 634 x 463 layout. The shadow is the same path shifted by (2, 3) and drawn
    // first, so only its lower and right edges show past the board.
    const QRectF r(4, 74, 268, 188);
    QPainterPath caminho;
    caminho.addRoundedRect(r, 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 80));
    p.drawPath(caminho.translated(2, 3));
    p.setPen(QPen(QColor(214, 178, 94), 1.5));
    p.setBrush(vertical(r.top(), r.bottom(), QColor(84, 130, 190), QColor(60, 102, 158)));
    p.drawPath(caminho);
    QLinearGradient reflexo(0, r.top(), 0, r.top() + 60);
    reflexo.setColorAt(0, QColor(255, 255, 255, 34));
    reflexo.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(reflexo);
    p.drawPath(caminho);
}

// Sits between the captions' board, which ends at x 272, and the whiteboard, which starts at 330.
void estante(QPainter& p) {
    const QRectF r(276, 80, 48, 186);
    p.setPen(Qt::NoPen);
    p.setBrush(horizontal(r.left(), r.right(), QColor(70, 42, 22), QColor(48, 28, 14)));
    p.drawRect(r);
    const QColor lombadas[] = {{178, 44, 44}, {40, 92, 160}, {46, 128, 74}, {206, 160, 60},
                               {120, 60, 140}, {30, 120, 130}, {190, 90, 40}, {90, 96, 110}};
    // A fixed seed makes every run draw the same spines, so the committed pictures come out the
    // same when regenerated.
    QRandomGenerator acaso(2000);
    for (int prateleira = 0; prateleira < 3; ++prateleira) {
        // Shelf floors at y 138, 200 and 262; the last board reaches 267, just past the frame's
        // bottom at 266.
        const qreal fundo = r.top() + 58 + prateleira * 62;
        qreal x = r.left() + 4;
        // Each shelf starts three colours further along the eight, so shelves do not repeat the
        // same sequence.
        int i = prateleira * 3;
        // A new spine starts only while x is below 316. Widths are 4 to 7, because bounded(4)
        // gives 0 to 3, so the last spine ends before the frame's right side at 324.
        while (x < r.right() - 8) {
            const qreal largura = 4 + acaso.bounded(4);
            // Heights are 34 to 49 units.
            const qreal altura = 34 + acaso.bounded(16);
            const QColor cor = lombadas[i++ % 8];
            p.setBrush(horizontal(x, x + largura, cor.lighter(125), cor.darker(130)));
            p.drawRect(QRectF(x, fundo - altura, largura, altura));
            p.fillRect(QRectF(x, fundo - altura + 6, largura, 1.5), QColor(230, 200, 120, 150));
            x += largura + 0.8;
        }
        p.setBrush(vertical(fundo, fundo + 5, QColor(110, 70, 38), QColor(60, 36, 18)));
        p.drawRect(QRectF(r.left() - 2, fundo, r.width() + 4, 5));
    }
}

void lousa(QPainter& p) {
    // The frame spans x 330 to 602 and y 84 to 234; the shadow below is offset by (3, 4).
    const QRectF moldura(330, 84, 272, 150);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(moldura.translated(3, 4), 4, 4);
    QLinearGradient aluminio(moldura.topLeft(), moldura.bottomRight());
    aluminio.setColorAt(0, QColor(220, 224, 230));
    aluminio.setColorAt(0.5, QColor(150, 156, 166));
    aluminio.setColorAt(1, QColor(200, 204, 212));
    p.setBrush(aluminio);
    p.drawRoundedRect(moldura, 4, 4);
    const QRectF quadro = moldura.adjusted(5, 5, -5, -5);
    p.setBrush(vertical(quadro.top(), quadro.bottom(), QColor(252, 252, 248), QColor(228, 232, 236)));
    p.drawRect(quadro);
    // A diagonal sheen across the board.
    QLinearGradient brilho(quadro.topLeft(), quadro.bottomRight());
    // The sheen is opaque only near 32% of the diagonal and fades to nothing by 25% and 42%,
    // leaving a narrow band.
    brilho.setColorAt(0.25, QColor(255, 255, 255, 0));
    brilho.setColorAt(0.32, QColor(255, 255, 255, 150));
    brilho.setColorAt(0.42, QColor(255, 255, 255, 0));
    p.fillRect(quadro, brilho);
    // Marker tray with two markers.
    const QRectF bandeja(moldura.left() + 40, moldura.bottom() - 1, moldura.width() - 80, 6);
    p.setBrush(vertical(bandeja.top(), bandeja.bottom(), QColor(190, 194, 202), QColor(120, 126, 136)));
    p.drawRect(bandeja);
    p.setBrush(QColor(200, 30, 30));
    p.drawRoundedRect(QRectF(bandeja.left() + 20, bandeja.top() - 4, 26, 4), 2, 2);
    p.setBrush(QColor(30, 30, 36));
    p.drawRoundedRect(QRectF(bandeja.left() + 54, bandeja.top() - 4, 26, 4), 2, 2);
}

void mesa(QPainter& p, const QSizeF& t) {
    // Back edge and top, seen a little from above.
    QPainterPath tampo;
    // The top spans y 276 to 420, over the wall's last 4 units. With the wall, the front edge and
    // the desk front, it leaves no part of the 634 x 463 area unpainted.
    tampo.moveTo(0, 276);
    tampo.lineTo(t.width(), 276);
    tampo.lineTo(t.width(), 420);
    tampo.lineTo(0, 420);
    tampo.closeSubpath();
    QLinearGradient madeira(0, 276, 0, 420);
    madeira.setColorAt(0, QColor(92, 56, 30));
    madeira.setColorAt(0.45, QColor(140, 88, 48));
    madeira.setColorAt(1, QColor(164, 106, 60));
    p.setPen(Qt::NoPen);
    p.setBrush(madeira);
    p.drawPath(tampo);
    // Grain.
    QRandomGenerator acaso(1999);
    // 46 grain lines at y 280 to 415. Each starts at x -10 and runs in 40-unit curves until x
    // passes the width plus 40; for 634 the last curve ends at 680, so every line crosses the
    // whole desk. Alpha is 20 to 49 and width 0.6 to 1.5.
    for (int i = 0; i < 46; ++i) {
        const qreal y = 280 + acaso.bounded(136);
        QPainterPath veio;
        veio.moveTo(-10, y);
        for (int x = 0; x <= t.width() + 40; x += 40)
            veio.quadTo(x + 20, y + acaso.bounded(5) - 2.5, x + 40, y + acaso.bounded(3) - 1.5);
        p.setPen(QPen(QColor(60, 32, 14, 20 + acaso.bounded(30)), 0.6 + acaso.bounded(10) / 10.0));
        p.setBrush(Qt::NoBrush);
        p.drawPath(veio);
    }
    // Shadow of the wall on the back edge.
    p.fillRect(QRectF(0, 276, t.width(), 10), vertical(276, 286, QColor(0, 0, 0, 90), QColor(0, 0, 0, 0)));
    // Front edge, and the front of the desk with a drawer; a mid-tone again, for the two captions
    // that lie on it.
    p.fillRect(QRectF(0, 420, t.width(), 7), vertical(420, 427, QColor(204, 146, 88), QColor(130, 82, 44)));
    // Fills from y 427 down to the layout's bottom (36 units for 463).
    p.fillRect(QRectF(0, 427, t.width(), t.height() - 427),
               vertical(427, t.height(), QColor(158, 106, 64), QColor(128, 84, 48)));
    // The drawer spans x 230 to 404; the handle is a 40 x 6 bar centred on it.
    const QRectF gaveta(230, 432, 174, 26);
    p.setPen(QPen(QColor(96, 60, 30), 1));
    p.setBrush(vertical(gaveta.top(), gaveta.bottom(), QColor(166, 112, 68), QColor(144, 94, 54)));
    p.drawRoundedRect(gaveta, 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(gaveta.center().y() - 3, gaveta.center().y() + 3, QColor(236, 214, 160), QColor(150, 120, 70)));
    p.drawRoundedRect(QRectF(gaveta.center().x() - 20, gaveta.center().y() - 3, 40, 6), 3, 3);
}

void livros(QPainter& p) {
    // The shadow is drawn first so the books cover it.
    sombra(p, QRectF(14, 386, 130, 22));
    struct Livro { QRectF r; QColor capa; };
    // Listed from the bottom up; each book's top is the next one's bottom (372 = 352 + 20, and so
    // on).
    const Livro pilha[] = {
        {{20, 372, 118, 22}, {150, 34, 34}},
        {{26, 352, 108, 20}, {32, 78, 146}},
        {{18, 334, 114, 18}, {38, 118, 70}},
        {{30, 316, 98, 18}, {196, 146, 48}},
    };
    // Pen is cleared at the top of each pass; it stays cleared after the loop, so the apple's body
    // has no outline.
    for (const Livro& l : pilha) {
        p.setPen(Qt::NoPen);
        p.setBrush(vertical(l.r.top(), l.r.bottom(), l.capa.lighter(130), l.capa.darker(140)));
        p.drawRoundedRect(l.r, 2, 2);
        // Pages on the right side.
        p.setBrush(horizontal(l.r.right() - 8, l.r.right(), QColor(250, 244, 226), QColor(206, 196, 172)));
        // Page block 8 wide, inset 9 from the right side and 2 from the top and bottom.
        p.drawRect(QRectF(l.r.right() - 9, l.r.top() + 2, 8, l.r.height() - 4));
        p.fillRect(QRectF(l.r.left() + 10, l.r.top() + 4, 2, l.r.height() - 8), QColor(240, 210, 120, 170));
        p.fillRect(QRectF(l.r.left() + 16, l.r.top() + 4, 2, l.r.height() - 8), QColor(240, 210, 120, 170));
    }
    // An apple for the teacher.
    QRadialGradient maca(QPointF(74, 293), 16);
    maca.setColorAt(0, QColor(255, 110, 90));
    maca.setColorAt(0.7, QColor(200, 24, 30));
    maca.setColorAt(1, QColor(120, 10, 16));
    p.setBrush(maca);
    QPainterPath fruta;
    // The apple is two cubic curves mirrored about x 80. It spans y 280 to 317, resting on the top
    // book, which starts at 316.
    fruta.moveTo(80, 288);
    fruta.cubicTo(100, 280, 104, 312, 80, 317);
    fruta.cubicTo(56, 312, 60, 280, 80, 288);
    p.drawPath(fruta);
    p.setPen(QPen(QColor(80, 50, 20), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(80, 289), QPointF(83, 279));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 150, 60));
    QPainterPath folha;
    folha.moveTo(83, 282);
    folha.quadTo(92, 274, 98, 280);
    folha.quadTo(90, 287, 83, 282);
    p.drawPath(folha);
}

void globo(QPainter& p) {
    // The sphere spans y 286 to 358; the post fills 360 to 390 and the base ellipse 388 to 400.
    const QPointF c(188, 322);
    const qreal raio = 36;
    sombra(p, QRectF(156, 392, 66, 14));
    // Stand.
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(388, 400, QColor(200, 160, 80), QColor(110, 80, 30)));
    p.drawEllipse(QRectF(164, 388, 48, 12));
    p.fillRect(QRectF(186, 360, 4, 30), QColor(150, 110, 50));
    p.setPen(QPen(QColor(196, 156, 70), 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt angles are in sixteenths of a degree, counter-clockwise from three o'clock. This arc runs
    // from -60 to 150 degrees, from the lower right over the top to the upper left, 6 units
    // outside the sphere.
    p.drawArc(QRectF(c.x() - raio - 6, c.y() - raio - 6, 2 * raio + 12, 2 * raio + 12), -60 * 16, 210 * 16);
    // Sphere.
    QRadialGradient mar(c - QPointF(12, 14), raio * 1.5);
    mar.setColorAt(0, QColor(120, 190, 240));
    mar.setColorAt(0.6, QColor(30, 100, 180));
    mar.setColorAt(1, QColor(10, 40, 90));
    p.setPen(Qt::NoPen);
    p.setBrush(mar);
    p.drawEllipse(c, raio, raio);
    p.save();
    QPainterPath esfera;
    esfera.addEllipse(c, raio, raio);
    // The clip keeps the continents and meridians inside the sphere; restore removes it before the
    // highlight.
    p.setClipPath(esfera);
    p.setBrush(QColor(70, 160, 80));
    QPainterPath terra;
    terra.moveTo(c + QPointF(-24, -24));
    terra.cubicTo(c + QPointF(-6, -34), c + QPointF(6, -18), c + QPointF(-4, -8));
    terra.cubicTo(c + QPointF(-10, 2), c + QPointF(2, 14), c + QPointF(-8, 26));
    terra.cubicTo(c + QPointF(-20, 18), c + QPointF(-30, 0), c + QPointF(-24, -24));
    p.drawPath(terra);
    QPainterPath outra;
    outra.moveTo(c + QPointF(10, -26));
    outra.cubicTo(c + QPointF(30, -24), c + QPointF(36, -6), c + QPointF(22, 0));
    outra.cubicTo(c + QPointF(30, 10), c + QPointF(20, 24), c + QPointF(12, 12));
    outra.cubicTo(c + QPointF(6, 0), c + QPointF(2, -16), c + QPointF(10, -26));
    p.drawPath(outra);
    p.setPen(QPen(QColor(255, 255, 255, 60), 0.8));
    p.setBrush(Qt::NoBrush);
    // Horizontal radii are 36 times 0.4, 0.7 and 1 (14.4, 25.2 and 36), each scaled by 0.999; the
    // vertical radius is always 36.
    for (int i = -2; i <= 2; ++i)
        p.drawEllipse(c, raio * (1 - qAbs(i) * 0.3) * 0.999, raio);
    p.restore();
    QRadialGradient brilho(c - QPointF(14, 16), 16);
    brilho.setColorAt(0, QColor(255, 255, 255, 150));
    brilho.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(brilho);
    p.drawEllipse(c, raio, raio);
}

void calculadora(QPainter& p) {
    sombra(p, QRectF(232, 396, 84, 14));
    QTransform inclinacao;
    // QTransform applies the later call to the points first: the body is rotated -8 degrees about
    // its own origin, then moved to (276, 350). setTransform with combine keeps the scale set by
    // fundo.
    inclinacao.translate(276, 350);
    inclinacao.rotate(-8);
    p.save();
    p.setTransform(inclinacao, true);
    // Centred on the origin, so the tilt turns it about its middle.
    const QRectF corpo(-36, -48, 72, 96);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(corpo.top(), corpo.bottom(), QColor(70, 74, 84), QColor(34, 36, 42)));
    p.drawRoundedRect(corpo, 8, 8);
    const QRectF visor(-28, -40, 56, 18);
    p.setBrush(vertical(visor.top(), visor.bottom(), QColor(170, 196, 150), QColor(130, 160, 116)));
    p.drawRoundedRect(visor, 3, 3);
    p.setPen(QColor(30, 44, 26));
    p.setFont(fonte(Fonte, 10, QFont::Bold));
    // Right-aligned with a 4-unit margin inside the display.
    p.drawText(visor.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("1.250,00"));
    p.setPen(Qt::NoPen);
    for (int linha = 0; linha < 4; ++linha) {
        for (int coluna = 0; coluna < 4; ++coluna) {
            // Four by four keys, 14.5 apart across and 15 down; the last column ends at x 27 and
            // the last row at y 40, inside the body.
            const QRectF tecla(-28 + coluna * 14.5, -16 + linha * 15, 11.5, 11);
            // The rightmost column is orange.
            const QColor cor = coluna == 3 ? QColor(230, 130, 40) : QColor(200, 204, 212);
            p.setBrush(vertical(tecla.top(), tecla.bottom(), cor.lighter(110), cor.darker(125)));
            p.drawRoundedRect(tecla, 2, 2);
        }
    }
    p.restore();
}

void moedas(QPainter& p) {
    sombra(p, QRectF(316, 396, 74, 14));
    // A banknote under the coins.
    QTransform nota;
    nota.translate(352, 392);
    nota.rotate(-4);
    p.save();
    p.setTransform(nota, true);
    p.setPen(QPen(QColor(40, 110, 70), 0.8));
    p.setBrush(horizontal(-40, 40, QColor(150, 210, 160), QColor(100, 180, 130)));
    p.drawRoundedRect(QRectF(-40, -12, 80, 18), 2, 2);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, -3), 6, 6);
    p.restore();
    // Each row holds a stack's x and its coin count.
    const qreal pilhas[][3] = {{334, 7, 0}, {356, 10, 0}, {376, 5, 0}};
    for (const auto& pilha : pilhas) {
        const qreal x = pilha[0];
        for (int i = 0; i < int(pilha[1]); ++i) {
            // Coins go from the bottom up, 5 units apart, so each one covers the top face of the
            // coin below. A stack of 10 ends with its top face at y 337 to 345.
            const qreal y = 390 - i * 5;
            p.setPen(Qt::NoPen);
            p.setBrush(horizontal(x - 11, x + 11, QColor(150, 110, 20), QColor(230, 190, 80)));
            p.drawRect(QRectF(x - 11, y - 4, 22, 5));
            p.setBrush(vertical(y - 8, y, QColor(255, 226, 120), QColor(210, 160, 40)));
            p.drawEllipse(QRectF(x - 11, y - 8, 22, 8));
        }
    }
}

void caixa(QPainter& p) {
    sombra(p, QRectF(396, 396, 104, 16));
    // A box seen from the front with depth drawn as an offset of (26, -16). Front, side and top
    // share edges and are drawn in that order with the same outline.
    const QPolygonF frente({{400, 346}, {470, 346}, {470, 404}, {400, 404}});
    const QPolygonF lado({{470, 346}, {496, 330}, {496, 386}, {470, 404}});
    const QPolygonF topo({{400, 346}, {426, 330}, {496, 330}, {470, 346}});
    p.setPen(QPen(QColor(110, 74, 36), 0.8));
    p.setBrush(vertical(346, 404, QColor(206, 156, 96), QColor(170, 120, 66)));
    p.drawPolygon(frente);
    p.setBrush(vertical(330, 404, QColor(160, 112, 60), QColor(124, 84, 42)));
    p.drawPolygon(lado);
    p.setBrush(QColor(222, 176, 116));
    p.drawPolygon(topo);
    // Packing tape and a label.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 214, 160, 200));
    // The tape crosses the top and continues 14 units down the front.
    p.drawPolygon(QPolygonF({{430, 346}, {456, 330}, {466, 330}, {440, 346}}));
    p.drawRect(QRectF(430, 346, 10, 14));
    p.setBrush(QColor(250, 248, 240));
    p.drawRect(QRectF(444, 374, 20, 14));
    p.setPen(QPen(QColor(40, 40, 40), 0.7));
    // Seven thin vertical strokes 2.2 units apart inside the label.
    for (int i = 0; i < 7; ++i)
        p.drawLine(QPointF(447 + i * 2.2, 377), QPointF(447 + i * 2.2, 385));
}

void sacola(QPainter& p) {
    sombra(p, QRectF(500, 398, 62, 12));
    p.setPen(QPen(QColor(120, 20, 60), 2.4));
    p.setBrush(Qt::NoBrush);
    // The upper half of a circle (0 to 180 degrees) is drawn before the body, so the bag covers
    // the handle's lower ends.
    p.drawArc(QRectF(516, 336, 28, 26), 0, 180 * 16);
    p.setPen(Qt::NoPen);
    QPainterPath sacola;
    // A trapezoid wider at the bottom: 506 to 556 at the top, 502 to 560 at the bottom.
    sacola.moveTo(506, 350);
    sacola.lineTo(556, 350);
    sacola.lineTo(560, 404);
    sacola.lineTo(502, 404);
    sacola.closeSubpath();
    p.setBrush(horizontal(502, 560, QColor(214, 60, 110), QColor(150, 30, 80)));
    p.drawPath(sacola);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRect(QRectF(506, 350, 50, 5));
    // A price tag.
    p.setBrush(QColor(250, 230, 140));
    p.drawRoundedRect(QRectF(524, 370, 18, 12), 2, 2);
}

void cracha(QPainter& p) {
    QTransform giro;
    giro.translate(592, 372);
    giro.rotate(10);
    // The shadow is drawn before the rotation is applied, so it stays flat on the desk.
    sombra(p, QRectF(566, 398, 56, 12));
    p.save();
    p.setTransform(giro, true);
    p.setPen(QPen(QColor(40, 90, 160), 2));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(0, -34), QPointF(0, -26));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 246, 250));
    p.drawRoundedRect(QRectF(-18, -26, 36, 50), 4, 4);
    p.setBrush(QColor(40, 90, 160));
    p.drawRoundedRect(QRectF(-18, -26, 36, 10), 4, 4);
    // The header is a rounded rectangle; this square strip over its lower part squares off its
    // bottom corners, leaving only the top corners round.
    p.drawRect(QRectF(-18, -20, 36, 4));
    p.setBrush(QColor(120, 130, 150));
    p.drawEllipse(QPointF(0, -4), 6, 6);
    QPainterPath ombros;
    ombros.moveTo(-11, 12);
    ombros.quadTo(0, -2, 11, 12);
    p.drawPath(ombros);
    p.setBrush(QColor(180, 186, 200));
    p.drawRect(QRectF(-12, 15, 24, 2));
    p.drawRect(QRectF(-8, 19, 16, 2));
    p.restore();
}

void fundo(QImage& imagem) {
    // The scale makes every drawing function work in 634 x 463 units whatever the image's size;
    // main passes a 1268-wide image, giving 2. The height is not used, so the image must keep the
    // layout's proportions.
    const qreal escala = imagem.width() / 634.0;
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(escala, escala);
    const QSizeF t(634, 463);
    // Order matters: each call paints over the earlier ones, wall first, then the desk, then the
    // objects on it. The wall and desk fills paint every pixel opaque, which matters because the
    // image is never cleared.
    parede(p, t);
    quadroModulos(p);
    estante(p);
    lousa(p);
    mesa(p, t);
    livros(p);
    globo(p);
    calculadora(p);
    moedas(p);
    caixa(p);
    sacola(p);
    cracha(p);
}

// Drawn at the size it is shown (619 x 29 pixels) and then squeezed into the 394 x 68 bitmap that
// the window stretches back; the O of ELOVIA sits under the colour-mode hot spot.
void titulo(QImage& imagem) {
    const QSizeF mostrado(619, 29);
    // Drawn at four times the shown size, 2476 x 116 pixels. The band below fills it edge to edge,
    // so no uncleared pixel remains.
    QImage grande(QSize(619 * 4, 29 * 4), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&grande);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(4, 4);
    QLinearGradient faixa(0, 0, mostrado.width(), 0);
    faixa.setColorAt(0, QColor(8, 18, 40));
    faixa.setColorAt(0.5, QColor(26, 60, 118));
    faixa.setColorAt(1, QColor(8, 18, 40));
    p.fillRect(QRectF(QPointF(), mostrado), faixa);
    // A faint gloss over the top 12 units, and a gold rule at y 26.
    p.fillRect(QRectF(0, 0, mostrado.width(), 12), QColor(255, 255, 255, 16));
    p.fillRect(QRectF(0, 26, mostrado.width(), 1.2), QColor(214, 178, 94));

    const QString produto = QStringLiteral("ELOVIA 2000");
    QFont f = fonte(FonteTitulo, 22, QFont::Black);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    const QFontMetricsF medidas(f);
    // The centre of the O (third letter) goes to x 246 of the shown strip.
    const qreal antesDoO = medidas.horizontalAdvance(produto.left(2));
    const qreal larguraO = medidas.horizontalAdvance(produto.mid(2, 1));
    const qreal x = 246 - antesDoO - larguraO / 2;
    const qreal base = 22.5;
    QPainterPath texto;
    texto.addText(QPointF(x, base), f, produto);
    p.setPen(QPen(QColor(40, 24, 4, 200), 1.6));
    p.setBrush(Qt::NoBrush);
    // The dark outline is offset by (0.6, 0.8) and drawn before the gold fill, which covers it
    // except along the lower right.
    p.drawPath(texto.translated(0.6, 0.8));
    QLinearGradient ouro(0, base - 17, 0, base);
    ouro.setColorAt(0, QColor(255, 244, 190));
    ouro.setColorAt(0.45, QColor(244, 200, 90));
    ouro.setColorAt(0.55, QColor(214, 160, 50));
    ouro.setColorAt(1, QColor(250, 214, 120));
    p.setPen(QPen(QColor(90, 56, 10), 0.5));
    p.setBrush(ouro);
    p.drawPath(texto);

    p.setPen(QColor(220, 228, 240));
    // The 9.5 size is rounded to 10 by fonte.
    p.setFont(fonte(Fonte, 9.5, QFont::Normal, true));
    // The caption starts 14 units after the title word ends and is centred in the band above the
    // gold rule.
    p.drawText(QRectF(x + medidas.horizontalAdvance(produto) + 14, 0, 200, 25), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Gestão Escolar"));
    // Painting ends before grande is read.
    p.end();
    // The target size comes from the image passed in (394 x 68 from main); its old contents are
    // replaced whole.
    imagem = grande.scaled(imagem.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void icone(QImage& imagem) {
    const qreal lado = imagem.width();
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    // The scale gives 256 drawing units across whatever the image's width.
    p.scale(lado / 256, lado / 256);
    QLinearGradient azul(0, 0, 256, 256);
    azul.setColorAt(0, QColor(36, 80, 150));
    azul.setColorAt(1, QColor(8, 20, 46));
    // The 8-unit pen is centred on the frame's edge at 8 and 248, so the outline reaches from 4 to
    // 252 inside the 256 canvas. Corners outside it stay as main left them: transparent.
    p.setPen(QPen(QColor(214, 178, 94), 8));
    p.setBrush(azul);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
    // An open book under a gold E.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 244, 226));
    QPainterPath esquerda;
    esquerda.moveTo(128, 196);
    esquerda.cubicTo(100, 180, 70, 178, 44, 186);
    esquerda.lineTo(44, 206);
    esquerda.cubicTo(70, 198, 100, 200, 128, 214);
    esquerda.closeSubpath();
    p.drawPath(esquerda);
    // Translate then scale maps x to 256 - x, mirroring the left page about x 128; for example its
    // edge at 44 lands at 212.
    QTransform espelho;
    espelho.translate(256, 0);
    espelho.scale(-1, 1);
    p.drawPath(espelho.map(esquerda));
    QLinearGradient ouro(0, 40, 0, 176);
    ouro.setColorAt(0, QColor(255, 236, 160));
    ouro.setColorAt(1, QColor(214, 150, 40));
    QPainterPath letra;
    QFont f = fonte(FonteTitulo, 150, QFont::Black);
    // addText puts the baseline at y 0. The letter is then moved so its bounding box's centre
    // lands at (128, 108), whatever the font's metrics.
    letra.addText(0, 0, f, QStringLiteral("E"));
    const QRectF caixa = letra.boundingRect();
    letra.translate(128 - caixa.center().x(), 108 - caixa.center().y());
    p.setBrush(ouro);
    p.setPen(QPen(QColor(90, 56, 10), 3));
    p.drawPath(letra);
}

// QImage::save picks the format from the file's suffix (.bmp or .png). The folder is not created,
// so a missing folder fails here.
bool gravar(const QImage& imagem, const QDir& pasta, const QString& nome) {
    const QString caminho = pasta.filePath(nome);
    if (imagem.save(caminho))
        return true;
    std::fprintf(stderr, "painel-gerar-arte: cannot write %s\n", qPrintable(caminho));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the tool run without a display unless the environment chooses
    // another.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A GUI application object must exist before fonts are used. Its constructor removes the Qt
    // options it recognises from argc and argv, so the count below sees only the tool's own
    // arguments.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: painel-gerar-arte <folder>\n");
        // Exit codes: 2 for wrong usage, 1 when a file cannot be written, 0 on success.
        return 2;
    }
    const QDir pasta(QString::fromLocal8Bit(argv[1]));

    // Drawn twice as large and reduced, for smoother edges.
    QImage grande(QSize(634 * 2, 463 * 2), QImage::Format_ARGB32_Premultiplied);
    fundo(grande);
    // Halved to 634 x 463. Alpha is dropped, since the drawing is opaque everywhere.
    const QImage imagemFundo =
        grande.scaled(634, 463, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);

    // Not cleared, because titulo replaces its contents whole.
    QImage imagemTitulo(394, 68, QImage::Format_ARGB32_Premultiplied);
    titulo(imagemTitulo);

    QImage imagemIcone(256, 256, QImage::Format_ARGB32_Premultiplied);
    imagemIcone.fill(Qt::transparent);
    icone(imagemIcone);

    // The background is the largest picture and is decoded at every start: an uncompressed bitmap
    // reads several times faster than a PNG.
    const bool ok = gravar(imagemFundo, pasta, QStringLiteral("fundo.bmp"))
                    && gravar(imagemTitulo.convertToFormat(QImage::Format_RGB32), pasta, QStringLiteral("titulo.png"))
                    && gravar(imagemIcone, pasta, QStringLiteral("icone.png"));
    return ok ? 0 : 1;
}
