// elovia: starts, from the workstation's desktop, the program of the installation that the
// workstation's settings name. The program runs from its own copy in ELOVIA3 (the start-up derives
// CaminhoBase from its folder and the remote tasks update that copy), with the settings' drive map.
// When the settings are missing or the installation cannot be reached it says so in a window that
// names the file to edit, and ends with status 1.
#include "install/instalador.h"
#include "platform/caminhos.h"
#include "platform/erro.h"
#include "platform/estacao.h"
#include "platform/sobre_programa.h"
#include "platform/traducao_qt.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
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

// The host path of the installation's program, or what keeps this workstation from reaching it.
std::variant<QString, Problema> programaDaEstacao() {
    const QString arquivo = estacao::arquivoConfiguracao();
    const QString editar = QStringLiteral("\n\nEdite %1 (ou execute painel-instalar --configurar-estacao).").arg(arquivo);
    if (!QFileInfo::exists(arquivo))
        return Problema{QStringLiteral("Este micro não tem a configuração do ELOVIA: %1 não existe.").arg(arquivo) + editar};
    if (estacao::mapaDeUnidades().isEmpty())
        return Problema{QStringLiteral("A configuração %1 não tem a seção [UNIDADES] com as pastas das unidades "
                                       "(por exemplo C=/srv/elovia/c).").arg(arquivo) + editar};
    const QString programa = estacao::programaDaInstalacao();
    if (programa.isEmpty())
        return Problema{QStringLiteral("A configuração %1 não diz onde está o programa: falta [INSTALACAO] "
                                       "Programa= (por exemplo C:\\ELOVIA3).").arg(arquivo) + editar};
    QString pasta;
    try {
        pasta = caminhos::paraHost(programa);
    } catch (const Erro&) {
        return Problema{QStringLiteral("A pasta do programa %1 não está em nenhuma unidade de [UNIDADES].").arg(programa) + editar};
    }
    const QFileInfo executavel(pasta + u'/' + instalacao::nomeExecutavel(QStringLiteral("painel")));
    if (!executavel.isFile() || !executavel.isExecutable())
        return Problema{QStringLiteral("Não foi possível alcançar a instalação em %1 (%2): o programa não está lá. "
                                       "Confira se a pasta do servidor está montada neste micro.")
                            .arg(programa, executavel.absoluteFilePath()) + editar};
    return executavel.absoluteFilePath();
}

int mostrarProblema(int argc, char** argv, const QString& texto) {
    std::fprintf(stderr, "elovia: %s\n", texto.toLocal8Bit().constData());
    QApplication app(argc, argv);
    carregarTraducoesQt(app);
    QMessageBox::critical(nullptr, QStringLiteral("ELOVIA 2000"), texto);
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
    const QByteArray programa = QFile::encodeName(std::get<QString>(achado));
    // The program reads the same settings file; the map is handed over as well, so that a copy
    // older than that file still finds its drives.
    const QByteArray pasta = QFile::encodeName(QFileInfo(std::get<QString>(achado)).path());
    if (::setenv("ELOVIA_UNIDADES", estacao::mapaDeUnidades().toLocal8Bit().constData(), 1) != 0 ||
        ::chdir(pasta.constData()) != 0)
        return mostrarProblema(argc, argv, QStringLiteral("Não foi possível preparar o início: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    char* const argumentos[] = {const_cast<char*>(programa.constData()), nullptr};
    ::execv(programa.constData(), argumentos);
    return mostrarProblema(argc, argv, QStringLiteral("Não foi possível iniciar %1: %2")
                                           .arg(QString::fromLocal8Bit(programa), QString::fromLocal8Bit(std::strerror(errno))));
}
