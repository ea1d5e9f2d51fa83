#pragma once

#include <QFont>
#include <QWidget>

class QStackedWidget;

namespace painel {

// A tab panel whose tabs stand in rows of a fixed number, every tab on screen at once (no scroll
// arrows), all of one width: a fifth of the panel with five to a row. The first row is the top
// one, and the rows keep their places when a tab is chosen. Where the font of the tabs leaves a
// caption wider than its tab (the old face is missing on most machines), the captions are drawn
// smaller until every one fits.
//
// A click on a tab leaves the focus where it was; the tab row takes the focus with Tab, and then
// the arrow keys, Home and End choose. Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDown and Ctrl+PgUp choose
// from anywhere inside the panel.
class AbasEmLinhas : public QWidget {
public:
    AbasEmLinhas(int abasPorLinha, QWidget* pai = nullptr);

    void definirFonteDasAbas(const QFont& fonte);
    // The page is owned by the panel from now on.
    void adicionarAba(QWidget* pagina, const QString& legenda);

    int quantidade() const { return int(legendas_.size()); }
    QString legenda(int aba) const { return legendas_.value(aba); }
    int atual() const;
    void mostrar(int aba);
    QWidget* pagina(int aba) const;
    // Where tab `aba` is drawn, in the panel's coordinates.
    QRect retanguloAba(int aba) const;
    // The area of the pages, inside the frame.
    QRect areaDasPaginas() const;

protected:
    void paintEvent(QPaintEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    class Fileira;
    friend class Fileira;

    int linhas() const;
    bool naUltimaLinha(int aba) const;
    int alturaDasFileiras() const;
    int alturaDaLinha() const;
    QFont fonteQueCabe() const;
    void posicionar();

    int abasPorLinha_;
    QStringList legendas_;
    QFont fonteDasAbas_;
    Fileira* fileira_ = nullptr;
    QStackedWidget* paginas_ = nullptr;
};

}  // namespace painel
