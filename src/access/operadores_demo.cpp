/*
 * Seeds table ACESSO with three fixed operators and stores the master password.
 * criarOperadoresDemo builds each operator's slot map, reads or creates the code key, and writes
 * every record inside one transaction through gravarOperador. The master password is written with
 * that same key, after the transaction is confirmed.
 */
#include "access/operadores_demo.h"

#include "access/chave_codigos.h"
#include "access/senha_master.h"
#include "data/banco_dados.h"

#include <map>

namespace painel {

namespace {

struct OperadorDemo {
    QString nome;
    QString codigo;
    std::map<int, int> niveisPorSlot;  // the slots with the right, and the change level of each
    QString entidade;
};

// Adds one record and fills every slot from 1 to 13, the same range as the table's columns. A slot
// missing from niveisPorSlot gets PROGRAMA 0 and ALTERAR 0. A slot present gets PROGRAMA 1 and its
// level, so BRUNO's slot 5 at level 0 still has the right.
void gravarOperador(Registros& tabela, const ChaveCodigos& chave, const OperadorDemo& operador) {
    tabela.adicionarNovo();
    tabela.definir(QStringLiteral("OPERADOR"), Valor(operador.nome));
    tabela.definir(QStringLiteral("ACESSO"), Valor(chave.resumir(operador.codigo)));
    for (int slot = 1; slot <= 13; ++slot) {
        const auto nivel = operador.niveisPorSlot.find(slot);
        const bool permitido = nivel != operador.niveisPorSlot.end();
        tabela.definir(QStringLiteral("PROGRAMA%1").arg(slot), Valor(permitido ? 1 : 0));
        tabela.definir(QStringLiteral("ALTERAR%1").arg(slot), Valor(permitido ? nivel->second : 0));
    }
    tabela.definir(QStringLiteral("ALTERAR20"), Valor(operador.entidade));
    tabela.atualizar();
}

}  // namespace

void criarOperadoresDemo(BancoDados& operacoes, const QString& caminhoSenhaMaster) {
    std::map<int, int> todos;
    for (int slot = 1; slot <= 13; ++slot)
        todos[slot] = 1;
    const OperadorDemo demo[] = {
        {QStringLiteral("ANA"), QStringLiteral("1111"), todos, QString()},
        {QStringLiteral("BRUNO"), QStringLiteral("2222"), {{2, 2}, {5, 0}}, QString()},
        {QStringLiteral("CARLA"), QStringLiteral("3333"), {{4, 3}}, QStringLiteral("UNIDADE CENTRO")},
    };

    // One key hashes every operator code here and the master password below, so a typed code is
    // derived once for both.
    const ChaveCodigos chave = ChaveCodigos::lerOuCriar(operacoes);
    Transacao transacao(operacoes);
    Registros tabela = operacoes.abrirRegistros(QStringLiteral("ACESSO"));
    for (const OperadorDemo& operador : demo)
        gravarOperador(tabela, chave, operador);
    transacao.confirmar();
    senha_master::gravar(caminhoSenhaMaster, QStringLiteral("mestre"), chave);
}

}  // namespace painel
