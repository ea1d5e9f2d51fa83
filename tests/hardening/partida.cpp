// One start of the program on the installation that ELOVIA_UNIDADES maps as drive C:, on a day of
// year ANO, for the fault tests to kill while the start-up upgrades the databases. Usage:
//   painel-partida-falhas ANO      ends with 0 once the menu was shown
#include "instalacao_demo.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    painel::teste::PartidaDemo partida(QByteArray(argv[1]).toInt());
    partida.executar();
    return partida.menuMostrado() ? 0 : 1;
}
