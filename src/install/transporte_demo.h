#pragma once

namespace painel {
struct DadosTransporte;
}

namespace painel::instalacao {

class PastaEmMontagem;

// The transport lists of the demo installation: a few projects (one listed twice), a few clean-up
// names among the usual patterns, and named archive files that the demo installation holds.
DadosTransporte dadosTransporteDemo();

// The files those lists act on: project files that refer to the report control, sources, a
// printed-form folder, and leftovers that the full package's clean-up deletes.
void criarArquivosTransporteDemo(const PastaEmMontagem& pasta);

}  // namespace painel::instalacao
