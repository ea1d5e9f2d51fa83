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
#include "startup/estado.h"
#include "startup/inicio.h"

#include <QApplication>

using namespace painel;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("painel"));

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
