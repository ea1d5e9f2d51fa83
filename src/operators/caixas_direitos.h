#pragma once

#include <QString>
#include <array>

namespace painel {

class Registros;

// The manager's 29 rights boxes: array `Check`n for rights slot n (1 to 13), element 0 "Acessar"
// for `PROGRAMA`n, the other elements for the change levels of `ALTERAR`n. A box is ticked or not.
class CaixasDireitos {
public:
    static constexpr int Slots = 13;
    static constexpr int MaximoElementos = 4;

    static int elementos(int slot);
    // The caption of element `elemento` of slot `slot`, and of the slot's tab.
    static QString legenda(int slot, int elemento);
    static QString legendaAba(int slot);

    bool marcada(int slot, int elemento) const;
    void marcar(int slot, int elemento, bool marcada);

    void marcarTodas();
    void desmarcarTodas();
    // DESTICA, and the clearing at the end of LISTAROPERADORES.
    void limparAoCarregar();
    // The clearing of "Novo Operador".
    void limparNovoOperador();

    // Sets the boxes from the current record; a field that is missing or holds anything but a
    // level that the boxes can show leaves its box as it was.
    void carregar(const Registros& operador);
    // Writes PROGRAMA1..13 and ALTERAR1..13 (never ALTERAR8) on the record being edited or added.
    void gravar(Registros& operador) const;

private:
    bool& caixa(int slot, int elemento);
    bool caixa(int slot, int elemento) const;
    void limparExceto(int ultimoSlot, bool (*manter)(int slot, int elemento));

    std::array<std::array<bool, MaximoElementos>, Slots> caixas_{};
};

}  // namespace painel
