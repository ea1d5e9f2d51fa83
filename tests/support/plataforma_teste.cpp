/*
 * Implements the scripted platform. Each question records what was asked, then pops the next
 * answer from its own queue. Once a queue is empty it falls back to a default: Ok for an Ok-only
 * box, otherwise the default button, the default text for input boxes, and empty text for masked
 * ones. mostrarModal runs the callback registered for a form. encerrar throws ProgramaEncerrado.
 */
#include "plataforma_teste.h"

#include <utility>

namespace painel::teste {

Resposta PlataformaTeste::mensagem(const QString& texto, const QString& titulo, Icone icone,
                                   Botoes botoes, Resposta padrao) {
    mensagens.push_back({texto, titulo, icone, botoes, padrao});
    if (respostas.empty())
        return botoes == Botoes::Ok ? Resposta::Ok : padrao;
    Resposta r = respostas.front();
    respostas.pop_front();
    return r;
}

QString PlataformaTeste::entrada(const QString& pergunta, const QString&, const QString& padrao) {
    perguntas << pergunta;
    if (entradas.empty())
        return padrao;
    QString r = entradas.front();
    entradas.pop_front();
    return r;
}

QString PlataformaTeste::entradaSenha(const QString& pergunta, const QString&) {
    perguntasSenha << pergunta;
    // std::exchange clears duranteSenha before calling it, so the hook runs at most once, even if
    // it opens another masked box.
    if (duranteSenha)
        std::exchange(duranteSenha, nullptr)();
    if (senhas.empty())
        return {};
    QString r = senhas.front();
    senhas.pop_front();
    return r;
}

void PlataformaTeste::mostrarModal(const QString& formulario) {
    modais << formulario;
    auto it = formularios.find(formulario);
    if (it != formularios.end())
        it->second();
}

bool PlataformaTeste::iniciarProcesso(const QString& prog, const QString& argumento,
                                      const QString& pastaTrabalho) {
    processos.push_back({prog, argumento, pastaTrabalho});
    // The launch is recorded even when falharInicio makes it report failure.
    return !falharInicio;
}

bool PlataformaTeste::abrirEndereco(const QString& endereco) {
    enderecos << endereco;
    return true;
}

void PlataformaTeste::encerrar() {
    encerrado = true;
    throw ProgramaEncerrado{};
}

QStringList PlataformaTeste::textosMostrados() const {
    QStringList r;
    for (const auto& m : mensagens)
        r << m.texto;
    return r;
}

}  // namespace painel::teste
