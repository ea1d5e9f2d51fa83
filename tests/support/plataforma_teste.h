#pragma once

#include "platform/plataforma.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace painel::teste {

// Thrown by PlataformaTeste::encerrar(); a test catches it where the real program would be gone.
struct ProgramaEncerrado {};

struct MensagemMostrada {
    QString texto, titulo;
    Icone icone;
    Botoes botoes;
    Resposta padrao;
};

struct ProcessoIniciado {
    QString programa, argumento, pastaTrabalho;
};

// A scripted platform: answers message and input boxes in order and records everything shown,
// started and opened. An unscripted question answers with its default button / empty text.
class PlataformaTeste : public Plataforma {
public:
    std::deque<Resposta> respostas;
    std::deque<QString> entradas;
    std::deque<QString> senhas;  // answers of the masked input box
    std::function<void()> duranteSenha;  // what the masked box's own event loop runs while it is open
    std::map<QString, std::function<void()>> formularios;  // what mostrarModal runs, by form name

    std::vector<MensagemMostrada> mensagens;
    QStringList perguntas;
    QStringList perguntasSenha;
    QStringList modais;
    std::vector<ProcessoIniciado> processos;
    QStringList enderecos;
    QStringList cursores;  // "espera" and "normal", in the order they were asked for
    bool encerrado = false;
    bool falharInicio = false;

    QDateTime relogio = QDateTime(QDate(2024, 12, 11), QTime(19, 15, 2));
    QString computador = QStringLiteral("MICRO01");
    QString programa;  // logical folder of the program
    bool outraCopia = false;

    Resposta mensagem(const QString& texto, const QString& titulo, Icone icone, Botoes botoes,
                      Resposta padrao) override;
    QString entrada(const QString& pergunta, const QString& titulo, const QString& padrao) override;
    QString entradaSenha(const QString& pergunta, const QString& titulo) override;
    void mostrarModal(const QString& formulario) override;
    bool iniciarProcesso(const QString& programa, const QString& argumento,
                         const QString& pastaTrabalho) override;
    bool abrirEndereco(const QString& endereco) override;
    void cursorEspera() override { cursores << QStringLiteral("espera"); }
    void cursorNormal() override { cursores << QStringLiteral("normal"); }
    [[noreturn]] void encerrar() override;
    QDateTime agora() const override { return relogio; }
    QString nomeComputador() const override { return computador; }
    QString pastaPrograma() const override { return programa; }
    bool outraCopiaEmExecucao() override { return outraCopia; }

    QStringList textosMostrados() const;
};

}  // namespace painel::teste
