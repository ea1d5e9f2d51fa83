#pragma once

#include <QString>
#include <QStringList>

namespace painel {

// The transport lists of one installation: which projects the packages rewrite, which files the full
// package deletes, and the four named files of the archive lists. They differ from one installation
// to the next, so they live in a settings file beside PAINEL.INI, read only when a package is made.
// Each list is a section of numbered keys (1=, 2=, ...) that ends at the first missing key; a list
// with no entry, like a missing file, keeps its default.
struct DadosTransporte {
    // [PROJETOS] and [PROJETOS_REDE]: base names of projects in the program folder ("PAINEL" is
    // PAINEL.VBP). A name listed twice is rewritten twice.
    QStringList projetos{QStringLiteral("PAINEL")};
    QStringList projetosRede{QStringLiteral("PAINEL")};
    // [LIMPEZA]: files deleted by the full package, each "ELOVIA3\" + a file name or a wildcard
    // pattern. The defaults are the patterns that every installation cleans.
    QStringList limpeza{QStringLiteral("ELOVIA3\\*.LOG"), QStringLiteral("ELOVIA3\\*.COP"),
                        QStringLiteral("ELOVIA3\\*.LDB"), QStringLiteral("ELOVIA3\\*.LOG"),
                        QStringLiteral("ELOVIA3\\*.BAK"), QStringLiteral("ELOVIA3\\*.COP"),
                        QStringLiteral("ELOVIA3\\*.EZE")};
    // [ARQUIVOS]: file names in the program folder; an empty one leaves its archive row out.
    QString programa;       // Programa=: first row of both packages
    QString instalador;     // Instalador=: third row of the full package, second of the network one
    QString planilha;       // Planilha=: the full package's spreadsheet template
    QString programaFinal;  // ProgramaFinal=: the full package's last row

    // Reads `arquivo` (a logical path).
    static DadosTransporte ler(const QString& arquivo);
    // Writes `arquivo` anew with every value, whole or not at all; raises painel::Erro when it
    // cannot be written.
    void gravar(const QString& arquivo) const;
};

// The settings file's name in ELOVIA3.
inline const QString ArquivoDadosTransporte = QStringLiteral("TRANSPORTE.INI");

}  // namespace painel
