#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace painel {

// One entry of the main menu's module table that starts a program.
struct ModuloInstalado {
    QString chave;       // key in PAINEL.INI, [MODULOS]
    QString executavel;  // file name inside ELOVIA3
};

// The installation data: what differs from one installation to the next and is not a rule of
// the system. It lives in ELOVIA3\PAINEL.INI; every value has a default, so a missing file or key
// still gives a working program.
struct DadosInstalacao {
    // [MODULOS]: the executable file names, by module key.
    QString academico = QStringLiteral("ACADEMICO.EXE");
    QString disciplinas = QStringLiteral("DISCIPLINAS.EXE");
    QString administrativo = QStringLiteral("ADMINISTRATIVO.EXE");
    QString financeiro = QStringLiteral("FINANCEIRO.EXE");
    QString fluxoCaixa = QStringLiteral("FLUXO.EXE");
    QString estoque = QStringLiteral("ESTOQUE.EXE");
    QString vendas = QStringLiteral("BALCAO.EXE");
    QString pessoal = QStringLiteral("PESSOAL.EXE");
    QString auditoria = QStringLiteral("AUDITORIA.EXE");
    QString contas = QStringLiteral("CONTAS.EXE");
    QString biblioteca = QStringLiteral("BIBLIOTECA.EXE");

    // [DOWNLOAD]: the vendor's download folder; a typed file name is joined to it.
    QString enderecoDownload = QStringLiteral("http://www.corvana.com.br/transporte/");
    // The vendor's public key (text form of updates/assinatura.h) that update files must be signed
    // with; without one no update file is installed.
    QString chavePublica;
    // A download larger than this is abandoned.
    int limiteDownloadMB = 512;
    // A task list still fetching after this many minutes stops with the download under way.
    int limiteListaMinutos = 10;

    // [SERVICO]: the service codes typed at the login.
    QString codigoManutencaoDesligar = QStringLiteral("QUIBEX");
    std::array<int, 3> codigosManutencaoLigar{7, 48, 365};
    QString codigoTransporte = QStringLiteral("VUK");
    QStringList codigosTransporteRede{QStringLiteral("VUKDOR"), QStringLiteral("DORVUK")};

    // [BANNER]: the main menu's banner texts.
    QString bannerInicial = QStringLiteral(
        "ELOVIA 2000 - Corvana Sistemas de Computadores Ltda. - Suporte: (11) 3456-7890");
    QString bannerFixo = QStringLiteral(
        "ELOVIA 2000 - Corvana Sistemas - Fones: (11) 3456-7890 e (11) 3456-7891");

    // [TAREFAS]: the name of the remote task file.
    QString arquivoTarefas = QStringLiteral("TAREFAS.INI");

    // [BANCO]: the server that keeps the installation's databases, a libpq connection URI that
    // never holds a password; empty: database files in the installation's folder.
    QString servidorBanco;

    // Settings that were not taken (their default stays), one line each for the error log.
    QStringList avisos;

    // Every module executable of the menu, with its key, in the order of the file.
    std::array<ModuloInstalado, 11> modulos() const;

    // Reads `arquivo` (a logical path); missing keys keep their defaults.
    static DadosInstalacao ler(const QString& arquivo);
    // Writes every value to `arquivo`; raises painel::Erro (75) when the file cannot be written.
    void gravar(const QString& arquivo) const;
};

}  // namespace painel
