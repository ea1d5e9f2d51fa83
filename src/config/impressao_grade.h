#pragma once

#include <QString>
#include <functional>

class QAbstractItemModel;
class QPrinter;
class QWidget;

namespace painel {

// How a grid goes to paper, as the forms' print settings give it.
//
// The header is written in the grid's header codes: /fn"face" and /fz"points" choose the font,
// /fb1 /fb0 and /fi1 /fi0 switch bold and italic, /n starts a new line, /l /c /r align the text
// that follows on its line to the left, the centre or the right, /p is the page number, and /f1
// (the font slot of the old control) changes nothing. One blank after a code only separates it;
// any other text is printed. A face the machine lacks falls back to a similar one.
struct ConfiguracaoImpressao {
    QString textoAbortar;  // the box shown while pages are sent, with its cancel button
    QString cabecalho;
    // Margins in twips.
    int margemEsquerda = 0;
    int margemDireita = 0;
    int margemTopo = 0;
    int margemBase = 0;
    bool borda = true;
    bool cabecalhosColunas = true;
    bool cabecalhosLinhas = true;
    bool linhasGrade = true;
    bool sombras = true;  // headers shaded
    bool cores = false;   // the cells' own colours; black on white without them
};

// Prints every cell of `modelo` (its header data as column and row headers), breaking pages
// between rows and repeating the header and the column headers on every page. Texts wider than
// their column wrap inside the cell. `continuar` is asked before each page (numbered from 1);
// false cancels the print. Answers false when the printer could not be opened or the print was
// cancelled.
bool imprimirGrade(const QAbstractItemModel& modelo, QPrinter& impressora, const ConfiguracaoImpressao& configuracao,
                   const std::function<bool(int pagina)>& continuar = {});

enum class ResultadoImpressao { Impresso, Desistiu, Falhou };

// The print dialog (a printer or a PDF file), then the abort box while the pages are sent.
ResultadoImpressao imprimirComDialogo(QWidget* pai, const QAbstractItemModel& modelo,
                                      const ConfiguracaoImpressao& configuracao);

}  // namespace painel
