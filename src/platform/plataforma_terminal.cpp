/*
 * Implements Plataforma for running in a terminal: messages go to stderr and questions take their
 * default answer, only the "PAINEL" form is shown (through the menu callback), and encerrar exits
 * with the code given at construction. Free functions choose the program folder from an argument
 * or from this computer's installation settings, read a password from standard input without echo,
 * and hand out shared streams for stdout and stderr.
 */
#include "platform/plataforma_terminal.h"

#include "platform/caminhos.h"
#include "platform/computador.h"
#include "platform/estacao.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace painel {

PlataformaTerminal::PlataformaTerminal(QString pastaPrograma, std::function<void()> aoMostrarMenu, int codigoAoEncerrar)
    : pastaPrograma_(std::move(pastaPrograma)), aoMostrarMenu_(std::move(aoMostrarMenu)), codigoAoEncerrar_(codigoAoEncerrar) {}

Resposta PlataformaTerminal::mensagem(const QString& texto, const QString& titulo, Icone, Botoes botoes, Resposta padrao) {
    avisosDoTerminal() << titulo << ": " << texto << Qt::endl;
    // Nothing is read from the user: a Sim/Nao question answers padrao.
    return botoes == Botoes::Ok ? Resposta::Ok : padrao;
}

void PlataformaTerminal::mostrarModal(const QString& formulario) {
    if (formulario == QLatin1String("PAINEL"))
        return aoMostrarMenu_();
    // Any other form cannot be shown here; a warning is written and the call returns.
    avisosDoTerminal() << "A instalação não tem a configuração da escola: abra o ELOVIA uma vez neste micro." << Qt::endl;
}

void PlataformaTerminal::encerrar() {
    std::fflush(nullptr);
    // Flushes every C stream, then leaves at once with the code given to the constructor.
    std::_Exit(codigoAoEncerrar_);
}

QString PlataformaTerminal::nomeComputador() const { return nomeComputadorDoSistema(); }

QString pastaProgramaDoArgumento(const QString& pasta) {
    // Already logical when it starts with "\\" (a network path) or has ':' second ("C:\ELOVIA3");
    // anything else is a host path, made absolute from the current folder and converted.
    const bool logica = pasta.startsWith(QLatin1String("\\\\")) || (pasta.size() >= 2 && pasta[1] == u':');
    return logica ? pasta : caminhos::paraLogico(QFileInfo(pasta).absoluteFilePath());
}

std::optional<QString> pastaProgramaPadrao(QString& motivo) {
    // Not run from the package: the folder of the running executable.
    if (!estacao::executavelDoPacote())
        return caminhos::paraLogico(QCoreApplication::applicationDirPath());
    // The installation settings exist but could not be read: the reason goes to motivo and no
    // folder is answered.
    if (const QString ilegivel = estacao::falhaDeLeitura(); !ilegivel.isEmpty()) {
        motivo = ilegivel;
        return std::nullopt;
    }
    const QString programa = estacao::programaDaInstalacao();
    if (programa.isEmpty()) {
        motivo = QStringLiteral("Indique a pasta do programa com --programa, ou a instalação deste micro em %1 "
                                "([INSTALACAO] Programa=, por exemplo C:\\ELOVIA3).")
                     .arg(estacao::arquivoConfiguracao());
        return std::nullopt;
    }
    // The installation's Programa= value follows the same rules as a folder given on the command
    // line.
    return pastaProgramaDoArgumento(programa);
}

namespace {

// Turns the terminal's echo off while it lives; the Enter that ends the line is still echoed.
class SemEco {
public:
    SemEco() {
        // Standard input is no terminal or its settings cannot be read: nothing is changed and
        // ativo_ stays false.
        if (::tcgetattr(STDIN_FILENO, &antes_) != 0)
            return;
        termios semEco = antes_;
        semEco.c_lflag &= ~tcflag_t(ECHO);
        // ECHONL echoes the line feed even with ECHO off, so the next output starts on a new line.
        semEco.c_lflag |= ECHONL;
        // TCSAFLUSH discards input typed but not yet read; ativo_ is set only on success, so the
        // destructor restores only what was changed.
        ativo_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &semEco) == 0;
    }
    ~SemEco() {
        if (ativo_)
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &antes_);
    }
    SemEco(const SemEco&) = delete;
    SemEco& operator=(const SemEco&) = delete;

private:
    termios antes_{};
    bool ativo_ = false;
};

std::optional<QString> linhaDaEntrada() {
    std::string linha;
    // End of input answers nullopt, which is not the same as an empty line.
    if (!std::getline(std::cin, linha))
        return std::nullopt;
    // Drops the carriage return of a line that ends in CRLF.
    if (!linha.empty() && linha.back() == '\r')
        linha.pop_back();
    return QString::fromLocal8Bit(linha);
}

}  // namespace

bool entradaEhTerminal() { return ::isatty(STDIN_FILENO) == 1; }

std::optional<QString> senhaDaEntrada(const QString& pergunta) {
    // Piped input: no prompt and no change to echo, the line is read as it comes.
    if (!entradaEhTerminal())
        return linhaDaEntrada();
    // Prompt on stderr, flushed before echo goes off so it is seen before typing.
    avisosDoTerminal() << pergunta << Qt::flush;
    const SemEco semEco;
    return linhaDaEntrada();
}

QTextStream& saidaDoTerminal() {
    // One stream per output, made on first use and shared by every caller so buffered text keeps
    // its order.
    static QTextStream s(stdout);
    return s;
}

QTextStream& avisosDoTerminal() {
    static QTextStream s(stderr);
    return s;
}

}  // namespace painel
