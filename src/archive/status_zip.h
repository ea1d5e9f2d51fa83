#pragma once

#include <QString>

// The compression progress text: fields separated by "|", counted from 1. Field 2 holds the
// action code, field 4 the file being processed and field 7 the percent of that file done. The
// engine also fills field 1 with "ZIP", 3 with the file's number, 5 with the number of files
// and 6 with the file's size in bytes, for whoever wants more than the label shows.
namespace painel::backup {

// Action codes of the status text.
namespace acoes {
inline constexpr int Procurando = 10;
inline constexpr int Zipando = 12;
inline constexpr int Zipado = 13;
inline constexpr int Testando = 16;
inline constexpr int Testado = 17;
inline constexpr int Erro = 22;
inline constexpr int Aviso = 23;
inline constexpr int Abortando = 255;
}  // namespace acoes

// The n-th field (from 1) of `texto`: the text with one separator appended is cut at each
// separator and the part before the n-th one is returned. A text without a separator is one
// field; n beyond the fields or below 1 gives "".
QString ExtrairCampo(const QString& texto, const QString& separador, int n);
int AcaoZip(const QString& status);            // field 2 as a whole number, 0 when not a number
QString NomeArquivoZip(const QString& status);  // field 4 unchanged
int PercentualZip(const QString& status);       // field 7 as AcaoZip reads field 2
QString NomeDaAcao(int codigo);

// The label text: action name, the file and its percent ("Zipando D:\DADOS\ARQUIVO.MDB -> 45%").
QString textoProgresso(const QString& status);

// A status text in the layout above.
QString montarStatus(int acao, int numeroArquivo, const QString& arquivo, int totalArquivos, qint64 tamanho,
                     int percentual);

}  // namespace painel::backup
