#pragma once

#include <QString>
#include <QStringList>

// File operations on logical paths (see caminhos.h) with the old runtime's error numbers:
// 53 file not found, 58 file already exists, 70 permission denied, 75 path/file access error,
// 76 path not found.
namespace painel::arquivos {

bool existe(const QString& caminho);             // file or folder
bool existePasta(const QString& caminho);
void criarPasta(const QString& caminho);         // 75 when it exists, 76 when its parent is missing
void copiar(const QString& origem, const QString& destino);  // overwrites the target
void renomear(const QString& de, const QString& para);      // 58 when the target exists
// Read-only as Windows has it: an attribute that holds for every user. Here it is the owner's write
// bit, which root would otherwise pass over.
bool somenteLeitura(const QString& caminhoHost);
void excluir(const QString& caminho);            // one file; 53 when missing, 75 when read-only
// Deletes every file that matches a pattern with '*' and '?' in its last component
// (case-insensitive); folders and read-only files are never deleted. 53 when nothing matches, 76
// when the folder is missing. Files that can be deleted are deleted even when another one fails.
void excluirPadrao(const QString& padrao);
// Names (not paths) of the files that match a pattern, sorted without regard to case; 76 when the
// pattern's folder is missing.
QStringList listar(const QString& padrao);
// Whether a file name matches the last component of such a pattern ("*.MDB", "ARQ?.*"), as listar
// matches it.
bool combina(const QString& mascara, const QString& nome);

}  // namespace painel::arquivos
