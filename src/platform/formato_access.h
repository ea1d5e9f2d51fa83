#pragma once

#include "platform/erro.h"

#include <QString>
#include <cstring>

namespace painel {

// The first 20 bytes of a file written by the old suite's database engine: Jet (Access 97 to 2003)
// or ACE (2007 and later). Such files are brought in by painel-importar, never opened.
inline bool cabecalhoDoAccess(const char (&cabecalho)[20]) {
    return std::memcmp(cabecalho + 4, "Standard Jet DB", 15) == 0 || std::memcmp(cabecalho + 4, "Standard ACE DB", 15) == 0;
}

inline const QString ConvertaComImportador = QStringLiteral("Converta a instalação com painel-importar.");

inline QString mensagemBancoDoAccess(const QString& caminho) {
    return QStringLiteral("O banco %1 ainda está no formato do Access. ").arg(caminho) + ConvertaComImportador;
}

// Whether a failure is the data layer's refusal of such a file: whoever meets it shows its words
// instead of treating it as any unreadable database.
inline bool erroBancoDoAccess(const Erro& erro) {
    return erro.numero() == erros::FormatoNaoReconhecido && erro.descricao().endsWith(ConvertaComImportador);
}

}  // namespace painel
