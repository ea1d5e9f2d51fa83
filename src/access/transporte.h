#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace painel {

class Plataforma;
struct DadosInstalacao;
struct DadosTransporte;
struct Estado;

// The transport packages that service staff make from the login: the program folder's programs and
// project files in one dated archive of the transport folder, to be carried to another computer.
namespace transporte {

enum class Pacote {
    Completo,  // rewrites the projects, cleans ELOVIA3 up, archives programs, sources, layouts, ...
    Rede,      // rewrites more projects in capitals, archives sources, templates and two programs
};

// The package a typed text asks for: one of the installation's codes exactly, in any letter case.
// Blanks around it make it no code.
std::optional<Pacote> pacotePedido(const QString& digitado, const DadosInstalacao& instalacao);

// The archive's path without ".ZIP": `pasta` + DDMMYY + "PT" (full) or "NET_PT" (network).
QString nomeBase(Pacote pacote, const QString& pasta, const QDate& data);

// The archive rows, in order: `pastaPrograma` followed by each pattern or named file. A named file
// left empty in the installation data gives an empty row, which the archive builder skips.
QStringList linhasArquivo(Pacote pacote, const QString& pastaPrograma, const DadosTransporte& dados);

// Makes the package and ends the program (it never returns). `aguarde` runs first: the login shows "AGUARDE..." and
// starts nothing more. The projects are rewritten, the installation's SERVICO.DAD set to "0", the
// full package cleans ELOVIA3 up, and the archive builder "Compac" is shown in transport mode with
// the rows and the base name. Every step is guarded: a step that fails is skipped.
void empacotar(Pacote pacote, Estado& estado, Plataforma& plataforma,
               const std::function<void()>& aguarde);

}  // namespace transporte
}  // namespace painel
