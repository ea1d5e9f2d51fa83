#pragma once

#include <QColor>
#include <QString>
#include <QStringView>
#include <array>

namespace painel {

// The suite's numbered settings as the advanced configuration shows them: what each number means
// (the description the operator reads), the value a parameter takes when the table has no record
// for it, and its class. The modules read the values by number; only a few numbers mean something
// to this program, named below.
namespace parametros {

inline constexpr int Quantidade = 135;

inline constexpr int PastaBackup = 3;
inline constexpr int PastaMonitor = 126;
inline constexpr int ArquivoMonitor = 127;
inline constexpr int PastaConversorPdf = 131;

struct Parametro {
    QStringView descricao;
    QStringView proposto;
    int classe;  // 1 to 5
};

// By number: entry 0 is parameter 1.
extern const std::array<Parametro, Quantidade> Tabela;
inline const Parametro& parametro(int numero) { return Tabela[size_t(numero - 1)]; }

// The value stored in place of an empty one (blanks only), for the parameters that must name
// something; an empty text for the others.
QString valorNaFalta(int numero);

inline constexpr int Classes = 5;

struct Classe {
    QStringView legenda;
    QColor corLinhas;
    QColor corLegenda;
};

// Class n at index n - 1.
const Classe& classe(int numero);
// The order in which the legend shows the classes, left to right.
inline constexpr std::array<int, Classes> OrdemLegenda{1, 2, 5, 3, 4};

}  // namespace parametros

}  // namespace painel
