/*
 * Holds the operator manager's rights boxes and turns them into the PROGRAMAn and ALTERARn fields
 * of an operator record and back. TabelaSlots fixes how many boxes each of the 13 slots has and
 * their captions; the bool grid keeps ticks only for those boxes. carregar turns each stored
 * change level into ticks and gravar turns the ticks back into one level. Several clearing rules
 * leave chosen boxes as they are.
 */
#include "operators/caixas_direitos.h"

#include "data/banco_dados.h"
#include "platform/erro.h"
#include "startup/passos.h"

namespace painel {

namespace {

// Captions after the last one given are null, and a null caption marks a box that the slot does
// not have.
struct Slot {
    const char* aba;
    std::array<const char*, CaixasDireitos::MaximoElementos> caixas;
};

// Captions as the operators know them, "Só Boletos " with its trailing blank included.
const std::array<Slot, CaixasDireitos::Slots> TabelaSlots{{
    {"Administrativo", {"Acessar", "Alterar"}},
    {"Acadêmico", {"Acessar", "Alterar", "Alterar      tudo"}},
    {"Disciplinas", {"Acessar", "Alterar", "Professor"}},
    {"Financeiro", {"Acessar", "Alterar", "Alterar inclusive estorno", "Só Boletos "}},
    {"Biblioteca", {"Acessar", "Alterar"}},
    {"Fluxo de caixa", {"Acessar", "Alterar"}},
    {"Estoque", {"Acessar", "Alterar"}},
    {"Balcão", {"Acessar"}},
    {"Pessoal", {"Acessar", "Alterar"}},
    {"Contas a pagar", {"Acessar", "Alterar"}},
    {"Auditoria", {"Acessar", "Excluir"}},
    {"Presenças", {"Acessar", "Abonar faltas"}},
    {"Ocorrências", {"Acessar", "Alterar"}},
}};

// Slot 8 ("Balcão") has only "Acessar", so it has no ALTERAR field to read or write.
constexpr int SlotSemNivel = 8;

QString campoPrograma(int slot) { return QStringLiteral("PROGRAMA%1").arg(slot); }
QString campoAlterar(int slot) { return QStringLiteral("ALTERAR%1").arg(slot); }

// A box shows 0 or 1 only; any other stored value fails the step that tried to show it.
bool valorDeCaixa(const Valor& valor) {
    // Compared as Valor, so a stored 1 or 0 counts whatever type it comes in; an empty field also
    // throws.
    if (valor == Valor(1))
        return true;
    if (valor == Valor(0))
        return false;
    throw Erro(erros::TiposIncompativeis, QStringLiteral("Valor inválido para uma caixa: '%1'").arg(valor.texto()));
}

// Slots 2 and 3 store level 2 as their third box; the financial slot 4 stores levels 2 and 3.
bool ehSlotDeDoisNiveis(int slot) { return slot == 2 || slot == 3; }
constexpr int SlotFinanceiro = 4;

}  // namespace

int CaixasDireitos::elementos(int slot) {
    int n = 0;
    // For "Acadêmico" (slot 2) three captions are set, so the count is 3.
    for (const char* c : TabelaSlots.at(size_t(slot - 1)).caixas)
        n += c ? 1 : 0;
    return n;
}

QString CaixasDireitos::legenda(int slot, int elemento) {
    return QString::fromUtf8(TabelaSlots.at(size_t(slot - 1)).caixas.at(size_t(elemento)));
}

QString CaixasDireitos::legendaAba(int slot) { return QString::fromUtf8(TabelaSlots.at(size_t(slot - 1)).aba); }

bool& CaixasDireitos::caixa(int slot, int elemento) {
    // Only debug builds check the element here; at() still throws for an index outside the grid.
    Q_ASSERT(elemento < elementos(slot));
    return caixas_.at(size_t(slot - 1)).at(size_t(elemento));
}

bool CaixasDireitos::caixa(int slot, int elemento) const {
    return caixas_.at(size_t(slot - 1)).at(size_t(elemento));
}

bool CaixasDireitos::marcada(int slot, int elemento) const { return caixa(slot, elemento); }

void CaixasDireitos::marcar(int slot, int elemento, bool marcada) { caixa(slot, elemento) = marcada; }

void CaixasDireitos::marcarTodas() {
    for (int s = 1; s <= Slots; ++s)
        for (int e = 0; e < elementos(s); ++e)
            caixa(s, e) = true;
}

void CaixasDireitos::desmarcarTodas() {
    limparExceto(Slots, [](int, int) { return false; });
}

void CaixasDireitos::limparAoCarregar() {
    // Keeps "Alterar" of slot 10 ("Contas a pagar") and every box of slot 13 ("Ocorrências"), and
    // clears all the others.
    limparExceto(Slots, [](int s, int e) { return (s == 10 && e == 1) || s == 13; });
}

void CaixasDireitos::limparNovoOperador() {
    // Only slots 1 to 11 are touched, and only their first two boxes, apart from slot 10's
    // "Alterar".
    limparExceto(11, [](int s, int e) { return e > 1 || (s == 10 && e == 1); });
}

void CaixasDireitos::limparExceto(int ultimoSlot, bool (*manter)(int slot, int elemento)) {
    for (int s = 1; s <= ultimoSlot; ++s)
        for (int e = 0; e < elementos(s); ++e)
            if (!manter(s, e))
                caixa(s, e) = false;
}

void CaixasDireitos::carregar(const Registros& operador) {
    for (int s = 1; s <= Slots; ++s) {
        passo([&] { caixa(s, 0) = valorDeCaixa(operador.campo(campoPrograma(s))); });
        if (s == SlotSemNivel)
            continue;
        passo([&] {
            const Valor nivel = operador.campo(campoAlterar(s));
            // Level 2 in slot 2 or 3 ticks both change boxes. In slot 4, level 3 ticks only "Só
            // Boletos ", leaving boxes 1 and 2 as they were, and level 2 ticks boxes 1 and 2. Any
            // other value sets box 1, or throws.
            if (ehSlotDeDoisNiveis(s) && nivel == Valor(2)) {
                caixa(s, 2) = caixa(s, 1) = true;
            } else if (s == SlotFinanceiro && nivel == Valor(3)) {
                caixa(s, 3) = true;
            } else if (s == SlotFinanceiro && nivel == Valor(2)) {
                caixa(s, 2) = caixa(s, 1) = true;
            } else {
                caixa(s, 1) = valorDeCaixa(nivel);
            }
        });
    }
}

void CaixasDireitos::gravar(Registros& operador) const {
    for (int s = 1; s <= Slots; ++s) {
        operador.definir(campoPrograma(s), Valor(int(caixa(s, 0))));
        if (s == SlotSemNivel)
            continue;
        // The highest ticked box decides the level: slot 4 with boxes 1 and 3 ticked writes 3, and
        // slot 2 with only box 2 ticked writes 2.
        int nivel = int(caixa(s, 1));
        if (ehSlotDeDoisNiveis(s) && caixa(s, 2))
            nivel = 2;
        if (s == SlotFinanceiro)
            nivel = caixa(s, 3) ? 3 : caixa(s, 2) ? 2 : nivel;
        operador.definir(campoAlterar(s), Valor(nivel));
    }
}

}  // namespace painel
