/*
 * Builds the suffixes a restore appends to a database path, from the most to the least precise,
 * and recognizes them again case-insensitively.
 */
#include "archive/marcas_restauracao.h"

#include <QRegularExpression>

namespace painel::backup {

QStringList marcasDoGuardado(const QDateTime& agora) {
    return {QStringLiteral(".RESTAURACAO-") + agora.toString(QStringLiteral("yyyyMMdd-HHmmss")),
            QStringLiteral(".R") + agora.toString(QStringLiteral("yyMMddHHmmss")), QStringLiteral(".R")};
}

QStringList marcasDoProvisorio() { return {QStringLiteral(".restaurando"), QStringLiteral(".~r")}; }

bool marcadoPelaRestauracao(const QString& nome) {
    // Matches "x.R", "x.restaurando-3" or "x.R" followed by twelve digits, but not "x.Rb".
    static const QRegularExpression marca(
        QStringLiteral("\\.(RESTAURACAO-\\d{8}-\\d{6}|R\\d{12}|R|restaurando|~r)(-\\d+)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return marca.match(nome).hasMatch();
}

}  // namespace painel::backup
