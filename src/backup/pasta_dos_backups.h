#pragma once

#include <QString>

namespace painel {

class Plataforma;

namespace backup {

// The backup folder of the installation that `plataforma` runs in, as the backup form reads it
// (parameter 3): the start-up runs as the program's does, and the folder is taken from the state
// it leaves. Empty when parameter 3 is blank or the start-up did not get as far as reading it.
QString pastaDosBackups(Plataforma& plataforma);

}  // namespace backup
}  // namespace painel
