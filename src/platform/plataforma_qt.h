#pragma once

#include "platform/plataforma.h"

#include <QLockFile>
#include <functional>
#include <map>
#include <memory>

namespace painel {

// The platform of the running program: Qt dialogs, real processes, the real clock.
class PlataformaQt : public Plataforma {
public:
    // The application registers one function per form; mostrarModal runs it.
    void registrarFormulario(const QString& nome, std::function<void()> mostrar);

    Resposta mensagem(const QString& texto, const QString& titulo, Icone icone, Botoes botoes = Botoes::Ok,
                      Resposta padrao = Resposta::Ok) override;
    QString entrada(const QString& pergunta, const QString& titulo, const QString& padrao) override;
    QString entradaSenha(const QString& pergunta, const QString& titulo) override;
    // An unregistered form is a programming error: the program stops with qFatal.
    void mostrarModal(const QString& formulario) override;
    // An empty `argumento` starts the program with no argument at all. An unmapped drive in either
    // path is a failed start.
    bool iniciarProcesso(const QString& programa, const QString& argumento,
                         const QString& pastaTrabalho) override;
    bool abrirEndereco(const QString& endereco) override;
    void cursorEspera() override;
    void cursorNormal() override;
    [[noreturn]] void encerrar() override;

    QDateTime agora() const override;
    QString nomeComputador() const override;
    QString pastaPrograma() const override;
    // Takes a per-user lock held until the program ends; true when another live copy holds it.
    bool outraCopiaEmExecucao() override;

    // The lock's file: named after the program, in the user's runtime folder.
    static QString arquivoTrava();

private:
    std::map<QString, std::function<void()>> formularios_;
    std::unique_ptr<QLockFile> trava_;
};

}  // namespace painel
