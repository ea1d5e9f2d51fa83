#pragma once

#include <QString>

// The workstation's settings: where the installation's drives are on this computer and which
// installation it runs. An INI file (cp1252, as every settings file of the suite):
//
//   [UNIDADES]
//   C=/srv/elovia/c
//   D=/mnt/backup
//   [INSTALACAO]
//   Programa=C:\ELOVIA3
//
// The file is /etc/elovia/painel.conf, or the one the environment variable ELOVIA_CONF names (tests,
// a second setup on one computer).
namespace painel::estacao {

QString arquivoConfiguracao();
// /etc/elovia/painel.conf: the one the nightly backup's unit reads, whatever the environment says.
QString arquivoConfiguracaoDoSistema();
// "Não foi possível ler <arquivo>: <motivo>." when the settings file exists but cannot be read (a
// FIFO, a folder, no permission), which otherwise reads as an empty one; empty when it is readable
// or missing.
QString falhaDeLeitura();
// [UNIDADES] in ELOVIA_UNIDADES' form ("C=/srv/elovia/c;D=/mnt/backup"); empty when the file or the
// section is missing.
QString unidadesDoArquivo();
// The drive map in force: ELOVIA_UNIDADES when it is set and not blank (it wins, so that tests and
// one-off runs need no file), otherwise the settings file's.
QString mapaDeUnidades();
// [INSTALACAO] Programa: the installation's program folder, a logical path such as C:\ELOVIA3.
QString programaDaInstalacao();

// True when the running program is the package's copy of a command (in /usr/bin), which belongs to
// no installation: it takes the installation from the settings file.
bool executavelDoPacote();
// Where the package keeps the program and the demo module that painel-instalar copies.
QString pastaDosProgramasDoPacote();
// Where the program and the demo module that go into an installation are for the running command:
// beside it in a build tree or an installation, in the package's folder for the package's copy.
QString pastaDosProgramas();

}  // namespace painel::estacao
