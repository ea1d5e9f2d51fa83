// The status-text field helpers. Properties: the fields of a text, joined again with their
// one-character separator, give the text back, and there is no field past the last; a status built from
// values reads back those values (a file name without "|"); the label text never fails.
#include "apoio_fuzz.h"
#include "archive/status_zip.h"

using namespace painel::backup;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const QList<QByteArray> partes = fuzz::cortarLinhas(fuzz::bytesDe(dados, tamanho), 1);
    const QString separador = QString::fromUtf8(partes[0]);
    const QString texto = QString::fromUtf8(partes[1]);

    // With a longer separator the appended one can join a piece of separator at the text's end
    // ("a|" + "||" cuts at "a"), as in the old routine: the text comes back whole only with one
    // character, the separator the status text uses.
    if (separador.size() == 1) {
        QStringList campos;
        const int total = static_cast<int>(texto.count(separador)) + 1;
        for (int n = 1; n <= total; ++n)
            campos << ExtrairCampo(texto, separador, n);
        EXIGIR(campos.join(separador) == texto);
        EXIGIR(ExtrairCampo(texto, separador, total + 1).isEmpty());
    } else {
        for (int n = 1; n <= 8; ++n)
            (void)ExtrairCampo(texto, separador, n);
    }
    EXIGIR(ExtrairCampo(texto, separador, 0).isEmpty());
    (void)textoProgresso(texto);

    QString arquivo = texto;
    arquivo.remove(u'|');
    const int acao = static_cast<int>(tamanho % 300);
    const int percentual = static_cast<int>(tamanho % 101);
    const QString status = montarStatus(acao, 3, arquivo, 9, static_cast<qint64>(tamanho) << 20, percentual);
    EXIGIR(AcaoZip(status) == acao);
    EXIGIR(NomeArquivoZip(status) == arquivo);
    EXIGIR(PercentualZip(status) == percentual);
    EXIGIR(textoProgresso(status) ==
           NomeDaAcao(acao) + u' ' + arquivo + QStringLiteral(" -> ") + QString::number(percentual) + u'%');
    return 0;
}
