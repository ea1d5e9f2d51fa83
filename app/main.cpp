// The program: the real platform, the forms it can show, and the start-up that runs them.
#include "access/conversao_codigos.h"
#include "access/janela_acesso.h"
#include "backup/janela_compac.h"
#include "backup/janela_frmbackp.h"
#include "config/janela_config.h"
#include "config/janela_config2.h"
#include "menu/janela_painel.h"
#include "operators/janela_gerente.h"
#include "platform/plataforma_qt.h"
#include "platform/sobre_programa.h"
#include "platform/traducao_qt.h"
#include "startup/estado.h"
#include "startup/inicio.h"

#include <QApplication>

using namespace painel;

int main(int argc, char** argv) {
    const QString ajuda = QStringLiteral(
        "Uso: painel\n"
        "O menu do ELOVIA 2000. Roda a partir da pasta ELOVIA3 da instalação (a pasta deste executável),\n"
        "que ele repara e atualiza a cada início. O mapa de unidades vem de ELOVIA_UNIDADES ou, sem ela,\n"
        "do arquivo de configuração da estação (/etc/elovia/painel.conf). Numa estação, inicie com elovia.\n");
    if (const auto codigo = responderVersaoOuAjuda(argc, argv, "painel", ajuda))
        return *codigo;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("painel"));
    carregarTraducoesQt(app);

    PlataformaQt plataforma;
    Estado estado;
    // The school configuration opened before the menu exists is the start-up's: a save brings it
    // back on the saved school instead of returning to a menu.
    bool menuMostrado = false;
    plataforma.registrarFormulario(QStringLiteral("PAINEL"), [&] {
        menuMostrado = true;
        mostrarPainel(estado, plataforma);
    });
    plataforma.registrarFormulario(QStringLiteral("CONFIG"), [&] {
        mostrarConfig(estado, plataforma, menuMostrado ? Config::Abertura::Menu : Config::Abertura::Partida);
    });
    plataforma.registrarFormulario(QStringLiteral("CONFIG2"), [&] { mostrarConfig2(estado, plataforma); });
    plataforma.registrarFormulario(QStringLiteral("ACESSO"), [&] { mostrarAcesso(estado, plataforma); });
    plataforma.registrarFormulario(QStringLiteral("Gerente"), [&] { mostrarGerente(estado, plataforma); });
    plataforma.registrarFormulario(QStringLiteral("FRMBACKP"), [&] { backup::mostrarFrmBackp(estado, plataforma); });
    plataforma.registrarFormulario(QStringLiteral("Compac"), [&] { backup::mostrarCompac(estado, plataforma); });

    Inicio inicio(estado, plataforma);
    // Codes kept in the old reversible form become hashes at the first start that sees them.
    inicio.aposAbrirOperacoes.push_back([&] {
        if (estado.BancoOperacoes)
            converterCodigosAntigos(*estado.BancoOperacoes);
    });
    inicio.executar();
    return 0;
}
