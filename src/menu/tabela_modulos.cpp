/*
 * Holds the main menu's thirteen entries in one table built on first use. The menu logic looks
 * each entry up by its index and reads its caption colour, help text and action, and for modules
 * also the installation's executable member and the rights slot handed to the login.
 */
#include "menu/tabela_modulos.h"

namespace painel {

namespace {

// Starting caption colour of the module entries; the LogicaPainel constructor copies it, and
// movimentoLegenda later replaces every colour with black and the one under the mouse with white.
const QColor Amarelo(255, 255, 0);
// Starting caption colour of the two non-module entries, the exit and the downloads.
const QColor Verde(0, 255, 0);

}  // namespace

// Built once, on the first call, as a function-local static. Each entry must sit at the position
// given by its indice, since callers use at(indice). The tab order and the rights slot do not
// follow the index: Biblioteca is index 11 with ordemTab 6 and slot "5". Only Contas a pagar gives
// a fixed caption size. Downloads has no button (empty caption, top 0, order 0) and, like Sair, no
// executable and no slot.
const std::array<EntradaMenu, QuantidadeEntradas>& tabelaModulos() {
    using D = DadosInstalacao;
    // The cash-flow entry goes through the login with slot 6 like every other module: the operator
    // table has carried that right all along, it was simply never checked.
    static const std::array<EntradaMenu, QuantidadeEntradas> tabela{{
        {0, QStringLiteral("A&cadêmico"), {2415, 1455}, {}, QStringLiteral("A&cademico"), 1110, 2,
         QStringLiteral("2"), AcaoMenu::Modulo,
         QStringLiteral("Lança o aluno na turma, faz alterações nas notas, imprime diários de classe, etc."),
         Amarelo, &D::academico},
        {1, QStringLiteral("&Disciplinas"), {2580, 2115}, {}, QStringLiteral("&Disciplinas"), 1485, 3,
         QStringLiteral("3"), AcaoMenu::Modulo,
         QStringLiteral("Cria, altera, lança as disciplinas nas turmas, documentos e material escolar, e "
                        "professores."),
         Amarelo, &D::disciplinas},
        {2, QStringLiteral("&Administrativo"), {450, 1455}, {}, QStringLiteral("&Administrativo"), 720, 1,
         QStringLiteral("1"), AcaoMenu::Modulo,
         QStringLiteral("Faz o cadastramento, alteração e exclusão dos dados administrativos do aluno."),
         Amarelo, &D::administrativo},
        {3, QStringLiteral("&Financeiro"), {255, 2220}, {}, QStringLiteral("&Financeiro"), 1860, 4,
         QStringLiteral("4"), AcaoMenu::Modulo,
         QStringLiteral("Permite o recebimento de pagamentos, emissão de boletos e carnês, a parte "
                        "financeira em geral."),
         Amarelo, &D::financeiro},
        {4, QStringLiteral("Flu&xo de Caixa"), {1380, 2805}, {}, QStringLiteral("Flu&xo"), 2205, 5,
         QStringLiteral("6"), AcaoMenu::Modulo,
         QStringLiteral("Anota e lista todas as entradas e saídas de pagamentos efetuados na escola ou "
                        "recebidos pelo banco."),
         Amarelo, &D::fluxoCaixa},
        {5, QStringLiteral("&Estoque"), {315, 3675}, {}, QStringLiteral("&Estoque"), 3060, 7,
         QStringLiteral("7"), AcaoMenu::Modulo,
         QStringLiteral("Possibilita o cadastramento, alteração e listagem dos itens existentes no estoque."),
         Amarelo, &D::estoque},
        {6, QStringLiteral("&Vendas"), {1605, 2175}, {}, QStringLiteral("&Vendas"), 3435, 8,
         QStringLiteral("8"), AcaoMenu::Modulo,
         QStringLiteral("Faz venda de produtos como uniformes, livros , etc."), Amarelo, &D::vendas},
        {7, QStringLiteral("&Pessoal"), {2985, 2700}, {}, QStringLiteral("&Pessoal"), 3810, 9,
         QStringLiteral("9"), AcaoMenu::Modulo,
         QStringLiteral("Cadastra candidatos a funcionários com seus currículos para serem aproveitados no "
                        "quadro da escola."),
         Amarelo, &D::pessoal},
        {8, QStringLiteral("A&uditoria"), {2970, 3300}, {}, QStringLiteral("A&uditoria"), 4155, 10,
         QStringLiteral("11"), AcaoMenu::Modulo,
         QStringLiteral("Mantém o registro das atividades do programa, quem fêz o que."), Amarelo,
         &D::auditoria},
        {9, QStringLiteral("Co&ntas a pagar"), {1185, 3450}, {1680, 300},
         QStringLiteral("co&ntas a pagar e a receber"), 5130, 12, QStringLiteral("10"), AcaoMenu::Modulo,
         QStringLiteral("Agenda os compromissos de contas para pagar e para receber."), Amarelo, &D::contas},
        {10, QStringLiteral("&Sair"), {8895, 6780}, {}, QStringLiteral("&Sair"), 4545, 11, {}, AcaoMenu::Sair,
         QStringLiteral("Sai do sistema para o Windows"), Verde, nullptr},
        {11, QStringLiteral("&Biblioteca"), {225, 2940}, {}, QStringLiteral("&Biblioteca"), 2565, 6,
         QStringLiteral("5"), AcaoMenu::Modulo,
         QStringLiteral("Faz o controle dos livros da biblioteca assim como os empréstimos efetuados."),
         Amarelo, &D::biblioteca},
        {12, QStringLiteral("&Downloads"), {30, 6825}, {}, {}, 0, 0, {}, AcaoMenu::Downloads,
         QStringLiteral("Permite que se baixe um arquivo disponibilizado para atualização do sistema."), Verde,
         nullptr},
    }};
    // The array lives until the program ends, so a reference kept by a caller, such as the
    // EntradaMenu passed to escolher's action, never dangles.
    return tabela;
}

}  // namespace painel
