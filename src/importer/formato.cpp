/*
 * Identifies an Access database from its first 0x18 bytes, whatever the file's extension, and
 * turns the resulting FormatoAccess into a display name. nomeDoFormato depends only on the enum
 * value.
 */
#include "importer/importacao.h"

#include "platform/leitura.h"

#include <cstring>

namespace painel::importacao {

FormatoAccess formatoDoArquivo(const QString& caminhoHost) {
    // A shared folder may hold FIFOs, devices and links: never followed, never waited on.
    const QByteArray lido = inicioDeArquivoComum(caminhoHost, 0x18);
    // Nenhum when the read returns fewer than 0x18 bytes, so the version byte at 0x14 is always
    // present when it is read below.
    if (lido.size() != 0x18) return FormatoAccess::Nenhum;
    const auto* cabecalho = reinterpret_cast<const unsigned char*>(lido.constData());
    // Page 0: 00 01 00 00, the engine's name, then the version byte at 0x14.
    static const unsigned char inicio[4] = {0x00, 0x01, 0x00, 0x00};
    if (std::memcmp(cabecalho, inicio, 4) != 0) return FormatoAccess::Nenhum;
    const unsigned char versao = cabecalho[0x14];
    if (std::memcmp(cabecalho + 4, "Standard Jet DB", 16) == 0) {  // the name's NUL included
        if (versao == 0) return FormatoAccess::Jet3;
        if (versao == 1) return FormatoAccess::Jet4;
        return FormatoAccess::Desconhecida;
    }
    if (std::memcmp(cabecalho + 4, "Standard ACE DB", 16) == 0)
        return versao >= 2 && versao <= 0x06 ? FormatoAccess::Ace : FormatoAccess::Desconhecida;
    return FormatoAccess::Nenhum;
}

QString nomeDoFormato(FormatoAccess formato) {
    switch (formato) {
    case FormatoAccess::Jet3:
        return QStringLiteral("Access 97 (Jet 3)");
    case FormatoAccess::Jet4:
        return QStringLiteral("Access 2000-2003 (Jet 4)");
    case FormatoAccess::Ace:
        return QStringLiteral("Access 2007+ (ACE)");
    case FormatoAccess::Desconhecida:
        return QStringLiteral("Access de versão desconhecida");
    case FormatoAccess::Nenhum:
        break;
    }
    // Reached for Nenhum, and for any value outside the listed cases: an empty string.
    return {};
}

}  // namespace painel::importacao
