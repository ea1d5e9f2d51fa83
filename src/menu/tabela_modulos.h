#pragma once

#include "startup/instalacao.h"

#include <QColor>
#include <QPoint>
#include <QSize>
#include <QString>
#include <array>

namespace painel {

// What choosing an entry of the main menu does.
enum class AcaoMenu {
    Modulo,     // hands the module to the login ACESSO
    Sair,       // leaves the program, offering the backup on the backup computer
    Downloads,  // opens an update file of the vendor in the browser
};

// One entry of the main menu: a caption on the picture (`Label1`(indice)) and, except for the
// downloads, an off-screen button (`Command1`(indice)) that carries the access key.
// Places are in twips, as the form was drawn.
struct EntradaMenu {
    int indice;
    QString legenda;
    QPoint lugarLegenda;
    QSize tamanhoLegenda;  // empty: the caption is sized to its text
    QString legendaBotao;  // empty: no button
    int topoBotao;
    int ordemTab;          // place among the buttons in the tab order, from 1
    QString posicao;       // rights slot handed to the login; empty for the non-module entries
    AcaoMenu acao;
    QString ajuda;
    QColor cor;
    QString DadosInstalacao::*executavel;  // nullptr for the non-module entries
};

inline constexpr int QuantidadeEntradas = 13;

// The thirteen entries, by index.
const std::array<EntradaMenu, QuantidadeEntradas>& tabelaModulos();

}  // namespace painel
