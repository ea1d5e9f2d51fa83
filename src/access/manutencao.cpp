/*
 * Recognises the two service codes. For either one it writes a value into the fixed registry
 * entry, tells the menu, shows a notice and ends the program. desligar stores "0"; ligar stores
 * the typed text itself.
 */
#include "access/manutencao.h"

#include "platform/numeros.h"
#include "platform/plataforma.h"
#include "platform/registro_fixo.h"
#include "startup/estado.h"
#include "startup/instalacao.h"
#include "startup/passos.h"

#include <algorithm>

namespace painel::manutencao {

namespace {

const QString Titulo = QStringLiteral("CORVANA SISTEMAS");

void gravarEConfirmar(Estado& estado, Plataforma& plataforma, const QString& valor, bool emManutencao,
                      const QString& aviso) {
    // The value is written before the notice, so the setting is already stored when the message
    // box opens.
    passo([&] { registro_fixo::gravar(local::Servico, local::LarguraServico, valor); });
    // An optional callback: when none is set, the menu's display is simply not updated.
    if (estado.MostrarManutencao)
        estado.MostrarManutencao(emManutencao);
    plataforma.mensagem(aviso, Titulo, Icone::Nenhum);
    // Called last, after the modal notice has been closed.
    plataforma.encerrar();
}

}  // namespace

bool ehCodigoDesligar(const QString& digitado, const DadosInstalacao& instalacao) {
    const QString codigo = instalacao.codigoManutencaoDesligar.toUpper();
    // An empty setting would be found in every text and lock every login out.
    return !codigo.isEmpty() && digitado.toUpper().contains(codigo);
}

bool ehCodigoLigar(const QString& digitado, const DadosInstalacao& instalacao) {
    const double valor = valorNumerico(digitado);
    const auto& codigos = instalacao.codigosManutencaoLigar;
    // The typed text's numeric value must equal one configured integer exactly; an empty list
    // matches nothing.
    return std::any_of(codigos.begin(), codigos.end(), [valor](int codigo) { return valor == codigo; });
}

void desligar(Estado& estado, Plataforma& plataforma) {
    gravarEConfirmar(estado, plataforma, QStringLiteral("0"), false, QStringLiteral("ATIVADO"));
}

void ligar(Estado& estado, Plataforma& plataforma, const QString& digitado) {
    gravarEConfirmar(estado, plataforma, digitado, true, QStringLiteral("EM MANUTENÇÃO"));
}

}  // namespace painel::manutencao
