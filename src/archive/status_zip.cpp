/*
 * Reads and writes the compression status text whose fields are separated by "|". ExtrairCampo
 * cuts out one field, and the numeric readers turn fields 2 and 7 into whole numbers. NomeDaAcao
 * maps an action code to its label, textoProgresso joins these into the label line, and
 * montarStatus builds a text in the same layout.
 */
#include "archive/status_zip.h"

#include "platform/numeros.h"

namespace painel::backup {

QString ExtrairCampo(const QString& texto, const QString& separador, int n) {
    // An empty separator would never move the search forward, so it is refused here: it gives the
    // whole text as field 1 and "" for any other field.
    if (n < 1 || separador.isEmpty())
        return n == 1 && separador.isEmpty() ? texto : QString();
    // The appended separator closes the last field, so it is found like the others; "ZIP|12|3"
    // becomes "ZIP|12|3|", and n = 2 ends at index 6 and gives "12".
    const QString resto = texto + separador;
    qsizetype inicio = 0;
    for (int campo = 1;; ++campo) {
        const qsizetype fim = resto.indexOf(separador, inicio);
        // The text has fewer than n fields.
        if (fim < 0)
            return {};
        if (campo == n)
            return resto.mid(inicio, fim - inicio);
        inicio = fim + separador.size();
    }
}

namespace {
int campoNumerico(const QString& status, int n) {
    // A text that is not a number reads as 0, which NomeDaAcao shows as unknown.
    return inteiroLimitado(valorNumerico(ExtrairCampo(status, QStringLiteral("|"), n)));
}
}  // namespace

int AcaoZip(const QString& status) { return campoNumerico(status, 2); }
QString NomeArquivoZip(const QString& status) { return ExtrairCampo(status, QStringLiteral("|"), 4); }
int PercentualZip(const QString& status) { return campoNumerico(status, 7); }

QString NomeDaAcao(int codigo) {
    switch (codigo) {
    case 10: return QStringLiteral("Procurando");
    case 11: return QStringLiteral("Comentário");
    case 12: return QStringLiteral("Zipando");
    case 13: return QStringLiteral("Zipado");
    case 14: return QStringLiteral("Deszipando");
    case 15: return QStringLiteral("Deszipado");
    case 16: return QStringLiteral("Testando");
    case 17: return QStringLiteral("Testado");
    case 18: return QStringLiteral("Deletando");
    case 19: return QStringLiteral("Deletado");
    case 20: return QStringLiteral("Troca Disco");
    case 21: return QStringLiteral("Visualizar");
    case 22: return QStringLiteral("Erro");
    case 23: return QStringLiteral("Aviso");
    case 24: return QStringLiteral("Sobrescrever");
    case 25: return QStringLiteral("Copiando");
    case 26: return QStringLiteral("Copiado");
    case 255: return QStringLiteral("Abortando");
    // Covers 0 from a missing or non-numeric field as well as codes outside the table.
    default: return QStringLiteral("-=Desconhecido=-");
    }
}

// For example, action 12, file "X.MDB" and 45 in field 7 give "Zipando X.MDB -> 45%".
QString textoProgresso(const QString& status) {
    return NomeDaAcao(AcaoZip(status)) + u' ' + NomeArquivoZip(status) + QStringLiteral(" -> ") +
           QString::number(PercentualZip(status)) + u'%';
}

QString montarStatus(int acao, int numeroArquivo, const QString& arquivo, int totalArquivos, qint64 tamanho,
                     int percentual) {
    // One pass of the multi-argument arg(): a "%1" in a file name is not replaced again.
    return QStringLiteral("ZIP|%1|%2|%3|%4|%5|%6")
        .arg(QString::number(acao), QString::number(numeroArquivo), arquivo, QString::number(totalArquivos),
             QString::number(tamanho), QString::number(percentual));
}

}  // namespace painel::backup
