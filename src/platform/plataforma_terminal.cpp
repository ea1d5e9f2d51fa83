#include "platform/plataforma_terminal.h"

#include "platform/caminhos.h"
#include "platform/computador.h"

#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>

namespace painel {

PlataformaTerminal::PlataformaTerminal(QString pastaPrograma, std::function<void()> aoMostrarMenu, int codigoAoEncerrar)
    : pastaPrograma_(std::move(pastaPrograma)), aoMostrarMenu_(std::move(aoMostrarMenu)), codigoAoEncerrar_(codigoAoEncerrar) {}

Resposta PlataformaTerminal::mensagem(const QString& texto, const QString& titulo, Icone, Botoes botoes, Resposta padrao) {
    avisosDoTerminal() << titulo << ": " << texto << Qt::endl;
    return botoes == Botoes::Ok ? Resposta::Ok : padrao;
}

void PlataformaTerminal::mostrarModal(const QString& formulario) {
    if (formulario == QLatin1String("PAINEL"))
        return aoMostrarMenu_();
    avisosDoTerminal() << "A instalação não tem a configuração da escola: abra o ELOVIA uma vez neste micro." << Qt::endl;
}

void PlataformaTerminal::encerrar() {
    std::fflush(nullptr);
    std::_Exit(codigoAoEncerrar_);
}

QString PlataformaTerminal::nomeComputador() const { return nomeComputadorDoSistema(); }

QString pastaProgramaDoArgumento(const QString& pasta) {
    const bool logica = pasta.startsWith(QLatin1String("\\\\")) || (pasta.size() >= 2 && pasta[1] == u':');
    return logica ? pasta : caminhos::paraLogico(QFileInfo(pasta).absoluteFilePath());
}

QTextStream& saidaDoTerminal() {
    static QTextStream s(stdout);
    return s;
}

QTextStream& avisosDoTerminal() {
    static QTextStream s(stderr);
    return s;
}

}  // namespace painel
