/*
 * Answers --version and --help straight from argv; the version text is the PAINEL_VERSAO macro the
 * build defines.
 */
#include "platform/sobre_programa.h"

#include <cstdio>
#include <cstring>

namespace painel {

QString versaoDoPainel() { return QStringLiteral(PAINEL_VERSAO); }

std::optional<int> responderVersaoOuAjuda(int argc, char** argv, const char* nome, const QString& ajuda) {
    if (argc != 2)
        return std::nullopt;
    QByteArray texto;
    if (std::strcmp(argv[1], "--version") == 0)
        texto = QByteArray(nome) + ' ' + QByteArray(PAINEL_VERSAO) + '\n';
    else if (std::strcmp(argv[1], "--help") == 0)
        texto = ajuda.toLocal8Bit();
    else
        return std::nullopt;
    std::fwrite(texto.constData(), 1, size_t(texto.size()), stdout);
    // Status 1 when flushing fails or the stream holds an error, so a closed or full standard
    // output is not reported as success.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace painel
