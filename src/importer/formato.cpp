#include "importer/importacao.h"

#include <QFile>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace painel::importacao {

FormatoAccess formatoDoArquivo(const QString& caminhoHost) {
    const QByteArray nativo = QFile::encodeName(caminhoHost);
    // A shared folder may hold FIFOs, devices and links: never follow, never wait on an open.
    const int fd = ::open(nativo.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FormatoAccess::Nenhum;
    struct stat st {};
    unsigned char cabecalho[0x18] = {};
    ssize_t lidos = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) lidos = ::pread(fd, cabecalho, sizeof cabecalho, 0);
    ::close(fd);
    if (lidos != ssize_t(sizeof cabecalho)) return FormatoAccess::Nenhum;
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
    return {};
}

}  // namespace painel::importacao
