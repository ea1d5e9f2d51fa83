#pragma once

#include "platform/plataforma.h"

#include <QString>
#include <QTextStream>
#include <functional>
#include <optional>

namespace painel {

// The platform of a program that runs the start-up without windows: messages go to the error
// stream, a question takes its default answer, no password is given, and where the program shows
// its menu `aoMostrarMenu` runs instead. A start-up that ends the program ends it with
// `codigoAoEncerrar`.
class PlataformaTerminal : public Plataforma {
public:
    PlataformaTerminal(QString pastaPrograma, std::function<void()> aoMostrarMenu, int codigoAoEncerrar);

    Resposta mensagem(const QString& texto, const QString& titulo, Icone, Botoes botoes, Resposta padrao) override;
    QString entrada(const QString&, const QString&, const QString& padrao) override { return padrao; }
    QString entradaSenha(const QString&, const QString&) override { return {}; }
    void mostrarModal(const QString& formulario) override;
    bool iniciarProcesso(const QString&, const QString&, const QString&) override { return false; }
    bool abrirEndereco(const QString&) override { return false; }
    void cursorEspera() override {}
    void cursorNormal() override {}
    [[noreturn]] void encerrar() override;
    QDateTime agora() const override { return QDateTime::currentDateTime(); }
    QString nomeComputador() const override;
    QString pastaPrograma() const override { return pastaPrograma_; }
    bool outraCopiaEmExecucao() override { return false; }

private:
    QString pastaPrograma_;
    std::function<void()> aoMostrarMenu_;
    int codigoAoEncerrar_;
};

// The program folder given on a command line: "X:\..." or "\\server\share\..." is logical; any
// other folder is a host folder, made logical.
QString pastaProgramaDoArgumento(const QString& pasta);
// The program folder of a tool run without --programa: its own folder, as the copy in ELOVIA3 is
// run; the package's copy in /usr/bin belongs to no installation and takes the settings' [INSTALACAO]
// Programa instead. Nothing when that is not set or the settings file cannot be read: the message
// names the file and what to set.
std::optional<QString> pastaProgramaPadrao(QString& motivo);

// A password from standard input: on a terminal it is asked with `pergunta` on the error stream and
// typed without echo; from anything else it is the next line as it comes. None at the end of the
// input.
std::optional<QString> senhaDaEntrada(const QString& pergunta);
bool entradaEhTerminal();

// The standard output and error streams of a program without windows, one of each per program.
QTextStream& saidaDoTerminal();
QTextStream& avisosDoTerminal();

}  // namespace painel
