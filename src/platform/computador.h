#pragma once

#include <QString>

namespace painel {

// The computer's network name as the system gives it; "DEFAULT" when it has none.
QString nomeComputadorDoSistema();

}  // namespace painel
