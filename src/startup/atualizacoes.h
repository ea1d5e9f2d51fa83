#pragma once

#include <QString>

namespace painel {

class BancoDados;
struct Estado;

// Lets every text field of every table of the operations database accept the empty text. Each
// field that refuses (not a text, a system table) is passed over.
void PermitirVazios(const Estado& estado);

// Appends an auto-numbered long field F to table T of an open database; false when the table or
// the field is wrong (the field exists already, say). One transaction: a failure leaves the table
// as it was. A lock that outlasts the wait is raised (3218) rather than answered false: the table
// was not refused, only not reached.
bool CriarCampoID(const QString& tabela, const QString& campo, BancoDados& banco);

// Copies table T, with its rows, from the template XMSDOS7.MDB into the operations database, then
// runs PermitirVazios. Raises painel::Erro when the template cannot be opened or lacks T.
void restaurarTabela(const Estado& estado, const QString& tabela);
QString caminhoModeloOperacoes(const Estado& estado);  // CaminhoBase + "ELOVIA3\XMSDOS7.MDB"

// The once-per-school-folder upgrade that gives the extra-expense tables their ID field, up to
// `anoAtual`, on one opening of the main database; writes the marker file with one line per
// table. A busy main database (3218) stops it unmarked, so that the next start finishes it.
void atualizarCamposID(const Estado& estado, int anoAtual);
QString caminhoMarcadorID(const Estado& estado);

}  // namespace painel
