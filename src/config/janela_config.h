#pragma once

#include "config/config.h"

#include <QDialog>

class QLabel;
class QTabWidget;
class QTableView;

namespace painel {

// The view of the school configuration: the tab panel with its grids, pictures, notes and
// buttons, named and placed as the form's; events go to the logic and the window is repainted
// from it afterwards. The grids edit the logic's grid models directly, as bound grids did.
class JanelaConfig : public QDialog {
    Q_OBJECT
public:
    explicit JanelaConfig(Config& logica, QWidget* pai = nullptr);

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void criarAbaEscola(QWidget* pagina);
    void criarAbaProgramador(QWidget* pagina);
    // Ends any edit still open in a grid, then runs one event of the logic and repaints.
    template <class Acao>
    void tratar(Acao&& acao);
    void repintar();

    Config& logica_;
    bool ativada_ = false;
    bool repintando_ = false;
    QTabWidget* abas_ = nullptr;
    QTableView* grade_ = nullptr;
    QTableView* escolas_ = nullptr;
    QLabel* natural_ = nullptr;   // Picture1
    QLabel* ajustado_ = nullptr;  // Image1
};

// Shows CONFIG modally. Opened by the start-up, a save brings it back on the saved school until
// the operator closes it; the program registers it as the form "CONFIG".
void mostrarConfig(Estado& estado, Plataforma& plataforma, Config::Abertura abertura);

}  // namespace painel
