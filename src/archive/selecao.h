#pragma once

#include "archive/resultado_backup.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace painel::backup {

struct ArquivoSelecionado {
    QString logico;   // C:\ELOVIA3\ESCOLA1\ARQUIVO.MDB
    QString host;
    QString nomeZip;  // ELOVIA3/ESCOLA1/ARQUIVO.MDB
    QDateTime modificado;
};

struct Selecao {
    std::vector<ArquivoSelecionado> arquivos;
    QList<FalhaBackup> falhas;  // patterns whose folder could not be read
};

// The files that the patterns match, in pattern order and, within a pattern, by name. Each pattern
// (a logical path with '*' and '?' in its last part; blank ones are skipped) matches the files of
// one folder, not of its subfolders, whatever the letter case. A file matched twice is taken once;
// `excluirHost` (the archive being made) never; nor a database's journal beside it, which would
// undo the archived state when restored with it.
Selecao selecionar(const QStringList& padroes, const QString& excluirHost);

// Whether `nome` (a path or a file name) is a database's journal: "-journal", "-wal" or "-shm" at its
// end, whatever the letter case. Opening the database beside one replays it into the database.
bool ehDiarioDeBanco(const QString& nome);

// The path of a logical one below its drive's root, with '/': "C:\ELOVIA3\X.MDB" -> "ELOVIA3/X.MDB",
// "\\SERVIDOR\C\ELOVIA3\X.MDB" -> "ELOVIA3/X.MDB".
QString nomeNoArquivo(const QString& logico);

}  // namespace painel::backup
