#pragma once

#include <QString>

namespace painel::instalacao {

class PastaEmMontagem;

inline const QString PastaEscolaDemo = QStringLiteral("ESCOLA1");

// A working school in the installation being built: INICIO.DAD pointing at ESCOLA1, its school
// record, operations and main databases, an entry in ESCOLAS.MDB, and the demo module program
// under every module name. Its main database carries the old extra-expense tables without the key
// field, from 2023 to `anoAtual`, so that the first start upgrades them. Needs the templates built.
void criarEscolaDemo(const PastaEmMontagem& pasta, const QString& pastaProgramas, int anoAtual);

}  // namespace painel::instalacao
