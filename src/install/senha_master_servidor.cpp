/*
 * Stores a master password from the server without asking for the current one, after rejecting
 * blank input and a second typing that differs.
 */
#include "install/senha_master_servidor.h"

#include "access/chave_codigos.h"
#include "access/senha_master.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "startup/estado.h"

namespace painel::instalacao {

SenhaMasterDefinida definirSenhaMaster(Estado& estado, const QString& senha, const std::optional<QString>& confirmacao) {
    // An empty record matches nothing: storing blanks would lock the manager away for good.
    if (texto::aparar(senha).isEmpty())
        return SenhaMasterDefinida::Vazia;
    if (confirmacao && !senha_master::mesmaSenha(senha, *confirmacao))
        return SenhaMasterDefinida::NaoConferem;
    // The database is checked only after the input checks, so Vazia and NaoConferem come back even
    // while the operations database is closed.
    if (!estado.BancoOperacoes)
        throw Erro(erros::ObjetoNaoDefinido, QStringLiteral("Banco de operações fechado"));
    senha_master::gravar(estado.caminhoSenhaMaster(), senha, ChaveCodigos::lerOuCriar(*estado.BancoOperacoes));
    return SenhaMasterDefinida::Gravada;
}

}  // namespace painel::instalacao
