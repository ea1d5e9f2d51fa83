#pragma once

#include <QFileDevice>
#include <QString>

// Shared by the file routines of this folder: the old runtime's file errors.
namespace painel::falha_arquivo {

// Raises Erro `numero` (53, 58, 70, 75 or 76) with the runtime's description.
[[noreturn]] void lancar(int numero);
// 70 when the device failed for lack of permission, 75 otherwise; lancarDe raises it.
int numeroDe(const QFileDevice& arquivo);
[[noreturn]] void lancarDe(const QFileDevice& arquivo);
// Raises 76 unless the folder that holds the host path `host` exists.
void exigirPastaDe(const QString& host);
// The host path of a logical one, or "" on an unmapped drive, for the routines that never raise.
QString hostOuVazio(const QString& logico);

}  // namespace painel::falha_arquivo
