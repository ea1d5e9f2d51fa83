/*
 * Walks table ACESSO and rewrites each non-empty code that is not yet a hash as the hash of its
 * unscrambled value.
 */
#include "access/conversao_codigos.h"

#include "access/chave_codigos.h"
#include "access/codigos.h"
#include "access/resumo.h"
#include "data/banco_dados.h"
#include "platform/texto.h"

namespace painel {

int converterCodigosAntigos(BancoDados& operacoes) {
    // The key is read or created before the transaction opens, so its creation is not part of this
    // transaction.
    const ChaveCodigos chave = ChaveCodigos::lerOuCriar(operacoes);
    Transacao transacao(operacoes);
    Registros operadores = operacoes.abrirRegistros(QStringLiteral("ACESSO"));
    int convertidos = 0;
    for (; !operadores.eof(); operadores.moverProximo()) {
        const QString armazenado = texto::aparar(operadores.campo(QStringLiteral("ACESSO")).texto());
        if (armazenado.isEmpty() || resumo::ehResumo(armazenado))
            continue;
        const QString nome = texto::aparar(operadores.campo(QStringLiteral("OPERADOR")).texto());
        operadores.editar();
        // The name used to unscramble is trimmed, as the stored code is.
        operadores.definir(QStringLiteral("ACESSO"), Valor(chave.resumir(decifrarCodigo(nome, armazenado))));
        operadores.atualizar();
        ++convertidos;
    }
    // Reached only after every row was visited without an Erro.
    transacao.confirmar();
    return convertidos;
}

}  // namespace painel
