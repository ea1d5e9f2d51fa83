#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace painel {

struct Estado;
class Plataforma;

// The adjustment of the school's main database ARQUIVO.MDB to the installation's template
// XARQUIVO.MDB, run before the advanced configuration opens:
// - renewals stored on 29 February of a year that has no such day move to 28 February (a valid
//   29/02 of a leap year, or a date whose year cannot be read, stays);
// - every table of the list that the school lacks is copied from the template with its rows;
// - a school table whose name contains a template table's name, and that has fewer fields than
//   it, gets the template fields it lacks (name, type and size);
// - every text field of every table accepts the empty text.
// Each step that fails is skipped; a skip the support person may need to see (a database that
// cannot be opened, a table the template lacks, a renewal table without DATA, a field that
// cannot be appended) is one line of the error log. Nothing is shown.
namespace ajuste_banco {

// The tables that every school's main database must have, in the order they are checked.
extern const QStringList TabelasObrigatorias;

// The adjustment with the hourglass; `mostrarAviso` shows the notice (true) and hides it again.
void ajustar(const Estado& estado, Plataforma& plataforma, const std::function<void(bool)>& mostrarAviso = {});

}  // namespace ajuste_banco

}  // namespace painel
