#pragma once

#include <QString>

namespace painel {

class Plataforma;
struct DadosInstalacao;

// The maintenance state of this computer, switched by service codes typed at the login. The codes
// are installation data (PAINEL.INI, [SERVICO]).
namespace manutencao {

// The off code, upper-cased, anywhere in the typed text, whatever its letter case.
bool ehCodigoDesligar(const QString& digitado, const DadosInstalacao& instalacao);
// The leading number of the typed text equals one of the on codes.
bool ehCodigoLigar(const QString& digitado, const DadosInstalacao& instalacao);

// Both store the state in C:\ELOVIA\SERVICO.DAD (a write that fails is skipped), confirm and end
// the program.
void desligar(Plataforma& plataforma);
// The state stored is the typed text itself, cut to the record's width.
void ligar(Plataforma& plataforma, const QString& digitado);

}  // namespace manutencao
}  // namespace painel
