#include "startup/estado.h"

namespace painel {

QString Estado::caminhoOperacoes() const {
    return CaminhoBase + QStringLiteral("ELOVIA3\\") + ConfigInicio[14] + QStringLiteral("\\E3BASICO\\MSDOS7.MDB");
}

QString Estado::caminhoPrincipal() const {
    return CaminhoBase + QStringLiteral("ELOVIA3\\") + ConfigInicio[14] + QStringLiteral("\\ARQUIVO.MDB");
}

QString Estado::caminhoSenhaMaster() const {
    return CaminhoBase + QStringLiteral("ELOVIA3\\") + PastaEscola + QStringLiteral("\\E3BASICO\\SM.DAD");
}

}  // namespace painel
