// elovia: starts, from the workstation's desktop, the program of the installation that the
// workstation's settings name. The program runs from its own copy in ELOVIA3 (the start-up derives
// CaminhoBase from its folder and the remote tasks update that copy), with the settings' drive map.
// When the settings are missing or the installation cannot be reached it says so in a window that
// names the file to edit, and ends with status 1.
#include "install/instalador.h"
#include "platform/caminhos.h"
#include "platform/erro.h"
#include "platform/estacao.h"
#include "platform/falha_na_janela.h"
#include "platform/sobre_programa.h"
#include "platform/traducao_qt.h"

#include <QApplication>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <variant>

using namespace painel;

namespace {

struct Problema {
    QString texto;
};

// Every failure names the settings file: it is what the technician edits.
Problema problema(const QString& texto) {
    return {texto + QStringLiteral("\n\nEdite %1 (ou execute painel-instalar --configurar-estacao).")
                        .arg(estacao::arquivoConfiguracao())};
}

QString textoDoErro(int codigo) { return QString::fromLocal8Bit(std::strerror(codigo)); }

// The host path of the installation's program, or what keeps this workstation from reaching it.
std::variant<QString, Problema> programaDaEstacao() {
    const QString arquivo = estacao::arquivoConfiguracao();
    if (!QFileInfo::exists(arquivo))
        return problema(QStringLiteral("Este micro não tem a configuração do ELOVIA: %1 não existe.").arg(arquivo));
    if (const QString ilegivel = estacao::falhaDeLeitura(); !ilegivel.isEmpty())
        return problema(ilegivel);
    if (estacao::mapaDeUnidades().isEmpty())
        return problema(QStringLiteral("A configuração %1 não tem a seção [UNIDADES] com as pastas das unidades "
                                       "(por exemplo C=/srv/elovia/c).").arg(arquivo));
    const QString programa = estacao::programaDaInstalacao();
    if (programa.isEmpty())
        return problema(QStringLiteral("A configuração %1 não diz onde está o programa: falta [INSTALACAO] "
                                       "Programa= (por exemplo C:\\ELOVIA3).").arg(arquivo));
    QString pasta;
    try {
        pasta = caminhos::paraHost(programa);
    } catch (const Erro&) {
        return problema(QStringLiteral("A pasta do programa %1 não está em nenhuma unidade de [UNIDADES].").arg(programa));
    }
    const QFileInfo executavel(pasta + u'/' + instalacao::nomeExecutavel(QStringLiteral("painel")));
    if (!executavel.isFile())
        return problema(QStringLiteral("Não foi possível alcançar a instalação em %1 (%2): o programa não está lá. "
                                       "Confira se a pasta do servidor está montada neste micro.")
                            .arg(programa, executavel.absoluteFilePath()));
    if (!executavel.isExecutable())
        return problema(QStringLiteral("O programa da instalação em %1 (%2) está lá, mas não pode ser executado: "
                                       "falta a permissão de execução (ou a pasta do servidor foi montada com noexec).")
                            .arg(programa, executavel.absoluteFilePath()));
    return executavel.absoluteFilePath();
}

int mostrarProblema(int argc, char** argv, const QString& texto) {
    std::fprintf(stderr, "elovia: %s\n", texto.toLocal8Bit().constData());
    QApplication app(argc, argv);
    carregarTraducoesQt(app);
    mostrarFalhaNaJanela(QStringLiteral("ELOVIA 2000"), texto);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const QString ajuda = QStringLiteral(
        "Uso: elovia\n"
        "Inicia o ELOVIA 2000 desta estação: o programa da pasta [INSTALACAO] Programa, com as unidades de\n"
        "[UNIDADES], ambas do arquivo de configuração /etc/elovia/painel.conf (ou do que ELOVIA_CONF indica).\n"
        "Sem configuração, ou sem acesso à instalação, mostra numa janela o que falta e termina com status 1.\n");
    if (const auto codigo = responderVersaoOuAjuda(argc, argv, "elovia", ajuda))
        return *codigo;
    if (argc > 1)
        return mostrarProblema(argc, argv, QStringLiteral("elovia não recebe argumentos (veja elovia --help)."));

    const auto achado = programaDaEstacao();
    if (const auto* problema = std::get_if<Problema>(&achado))
        return mostrarProblema(argc, argv, problema->texto);
    const QString caminho = std::get<QString>(achado);
    const QByteArray programa = QFile::encodeName(caminho);
    // The program reads the same settings file; the map is handed over as well, so that a copy
    // older than that file still finds its drives.
    if (::setenv("ELOVIA_UNIDADES", estacao::mapaDeUnidades().toLocal8Bit().constData(), 1) != 0)
        return mostrarProblema(argc, argv, problema(QStringLiteral("Não foi possível passar as unidades ao programa: %1.")
                                                        .arg(textoDoErro(errno))).texto);
    const QString pasta = QFileInfo(caminho).path();
    if (::chdir(QFile::encodeName(pasta).constData()) != 0)
        return mostrarProblema(argc, argv, problema(QStringLiteral("Não foi possível entrar na pasta do programa %1: %2.")
                                                        .arg(pasta, textoDoErro(errno))).texto);
    char* const argumentos[] = {const_cast<char*>(programa.constData()), nullptr};
    ::execv(programa.constData(), argumentos);
    return mostrarProblema(argc, argv, problema(QStringLiteral("Não foi possível iniciar %1: %2.")
                                                    .arg(caminho, textoDoErro(errno))).texto);
}
