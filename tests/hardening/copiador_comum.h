#pragma once

// The files that painel-copiador-falhas writes (backup archives, installed update files,
// restored files) and what each may hold, shared with the test that checks them. Each operation
// has a folder of its own, which is drive C: while it runs.

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <cstring>

namespace painel::copias {

// Two versions of every file, 'A' and 'B'; bytes that do not compress, so that the archive
// carries all of them and each write takes a while.
inline QByteArray conteudo(char versao, int tamanho) {
    QByteArray bytes(tamanho, Qt::Uninitialized);
    QRandomGenerator gerador{quint32(versao)};
    for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4) {
        const quint32 valor = gerador.generate();
        std::memcpy(bytes.data() + i, &valor, 4);
    }
    return bytes;
}

// Backup: the school folder holds both versions of one file and a database; a run archives one
// version with the database, the next the other, into the same archive.
inline const QString PastaEscola = QStringLiteral("ELOVIA3/ESCOLA1");
inline const QString NomeBanco = QStringLiteral("BANCO.MDB");
inline const QString ArquivoBackup = QStringLiteral("BACKUP/COPIA.ZIP");
inline QString nomeVersao(char versao) { return QStringLiteral("VERSAO_%1.DAT").arg(QLatin1Char(versao)); }
inline constexpr int TamanhoVersao = 3 << 20;
// Rows of the database; every row holds the version's letter and a blob.
inline constexpr int LinhasBanco = 400;
inline constexpr int TamanhoBlob = 2000;

// Restore: the school folder holds the database and one plain file, both in version A or B; the
// archives of each version are in RESTAURO/.
inline const QString NomeDados = QStringLiteral("DADOS.DAT");
inline constexpr int TamanhoDados = 1 << 20;
inline QString arquivoRestauro(char versao) { return QStringLiteral("RESTAURO/%1.ZIP").arg(QLatin1Char(versao)); }
inline const QString PastaEmergencia = QStringLiteral("ELOVIA/EMERGENCIA");

// Update: the task file lists one program file, which is downloaded in version A or B in turn.
inline const QString NomePrograma = QStringLiteral("PROGRAMA.EXE");
inline constexpr int TamanhoPrograma = 4 << 20;
inline const QString ArquivoTarefas = QStringLiteral("ELOVIA3/ESCOLA1/TAREFAS.INI");

}  // namespace painel::copias
