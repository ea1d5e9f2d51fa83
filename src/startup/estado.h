#pragma once

#include "data/banco_dados.h"
#include "startup/instalacao.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace painel {

class Plataforma;

// The program-wide variables. One object lives from the start-up to the end of the program; every
// form reaches it directly. Names are the system's own.
struct Estado {
    QString CaminhoBase;
    QString PastaEscola;
    std::array<QString, 21> ConfigInicio;        // index 0 never filled
    std::array<Valor, 201> ParametrosAvancados;  // index 0 never filled
    QString NomeComputador;
    int ModoCores = 0;
    QString PastaEmergencia;
    QString PastaTransporte;
    QString ProgramaEscolhido;
    QString NumeroPrograma;
    QString CampoPrograma;
    QString CampoAlterar;
    int TentativasAcesso = 0;
    int ModoTransporte = 0;
    QString ArquivoZip;
    QString NomeOperador;
    QString CodigoEntrada;
    QString CodigoSaida;
    int ModoInclusao = 0;
    std::array<QString, 8> DiasSemana;

    // What a caller hands to the archive builder before it shows the form "Compac": the patterns
    // of its list `List1` and the archive's path and base name without ".ZIP" of its box
    // `txtArqCompactado`. `ModoTransporte` = 1 makes the archive a transport package; any other
    // value a backup.
    struct EntradaCompac {
        QStringList List1;
        QString txtArqCompactado;
    };
    EntradaCompac Compac;

    std::optional<BancoDados> BancoOperacoes;
    Registros TabelaOperadores;
    Registros TabelaAuditoria;
    Registros TabelaConfiguracao;
    Registros TabelaEntidades;
    Registros TabelaProgramas;

    // The menu's maintenance banner (`Label6` of PAINEL), shown or hidden at once by the service
    // codes while the menu waits under the login; empty while no menu is on screen.
    std::function<void(bool)> MostrarManutencao;

    // Not a variable of the old program: the folder of the running program (logical path) and the
    // installation data read from its PAINEL.INI.
    QString PastaPrograma;
    DadosInstalacao Instalacao;

    // Paths that several forms build. Each raises Erro 52 when the school folder name it uses would
    // lead out of its folder (see pastaDaEscola).
    QString pastaInstalacao(const QString& escola) const;  // CaminhoBase + "ELOVIA3\" + escola + "\"
    QString caminhoOperacoes() const;  // ...\{ConfigInicio 14}\E3BASICO\MSDOS7.MDB
    QString caminhoPrincipal() const;  // ...\{ConfigInicio 14}\ARQUIVO.MDB
    QString caminhoSenhaMaster() const;  // ...\{PastaEscola}\E3BASICO\SM.DAD
};

// A school folder name as read from INICIO.DAD or the school record, checked: a separator, a drive,
// "." / ".." or a control character would reach outside the installation or name no folder, so it
// raises Erro 52.
QString pastaDaEscola(const QString& nome);

// Fixed paths of this computer's local folder.
namespace local {
inline const QString Pasta = QStringLiteral("C:\\ELOVIA");
inline const QString Erros = QStringLiteral("C:\\ELOVIA\\erros.txt");
inline const QString Video = QStringLiteral("C:\\ELOVIA\\VIDEOP.DAD");
inline const QString Servico = QStringLiteral("C:\\ELOVIA\\SERVICO.DAD");
inline constexpr int LarguraVideo = 5;
inline constexpr int LarguraServico = 3;
// SM.DAD holds the Argon2id hash of the master password; older files held the password in 20.
inline constexpr int LarguraSenhaMaster = 128;
}  // namespace local

}  // namespace painel
