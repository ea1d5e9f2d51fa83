#pragma once

#include "config/config2.h"

#include <QDialog>

class QTabWidget;

namespace painel {

class GradeEditavel;

// The view of the advanced configuration: title, banner, and the tab panel with the class legend,
// the parameter grid and its buttons, and the maintainers' grid. Events go to the logic; the grids
// edit the logic's models directly, as bound grids did.
class JanelaConfig2 : public QDialog {
    Q_OBJECT
public:
    explicit JanelaConfig2(Config2& logica, QWidget* pai = nullptr);

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void done(int resultado) override;

private:
    void criarAbaBasica(QWidget* pagina);
    void criarAbaMantenedoras(QWidget* pagina);
    // Ends any edit still open in a grid, then runs one event of the logic.
    template <class Acao>
    void tratar(Acao&& acao);
    // The maintainers' current row from 1; 0 when there is none.
    int linhaMantenedora() const;

    Config2& logica_;
    bool ativada_ = false;
    QTabWidget* abas_ = nullptr;
    GradeEditavel* grade_ = nullptr;
    GradeEditavel* mantenedoras_ = nullptr;
};

// Shows CONFIG2 modally; the program registers it as the form "CONFIG2".
void mostrarConfig2(Estado& estado, Plataforma& plataforma);

}  // namespace painel
