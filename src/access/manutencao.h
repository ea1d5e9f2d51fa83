#pragma once

#include <QString>

namespace painel {

class Plataforma;
struct DadosInstalacao;
struct Estado;

// The maintenance state of this computer, switched by service codes typed at the login. The codes
// are installation data (PAINEL.INI, [SERVICO]).
namespace manutencao {

// The off code, upper-cased, anywhere in the typed text, whatever its letter case.
bool ehCodigoDesligar(const QString& digitado, const DadosInstalacao& instalacao);
// The leading number of the typed text equals one of the on codes.
bool ehCodigoLigar(const QString& digitado, const DadosInstalacao& instalacao);

// Both store the state in C:\ELOVIA\SERVICO.DAD (a write that fails is skipped), hide or show the
// menu's maintenance banner, confirm and end the program.
void desligar(Estado& estado, Plataforma& plataforma);
// The state stored is the typed text itself, cut to the record's width.
void ligar(Estado& estado, Plataforma& plataforma, const QString& digitado);

}  // namespace manutencao
}  // namespace painel
