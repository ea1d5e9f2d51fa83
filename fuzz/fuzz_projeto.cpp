// The project-file rewrite of the transport packages. Input: a first line that, when not empty,
// asks for upper case; then the project file's bytes. Properties: the rewritten file has the
// original's lines (ended by CR, CR LF, or the end) each ended by CR LF; a line without the
// component text comes out byte for byte (only its letter case changed when upper case is asked
// for); a line with it keeps what came before it and ends in the local component reference;
// rewriting the result again changes nothing.
#include "access/transporte_projeto.h"
#include "apoio_fuzz.h"
#include "pasta_fuzz.h"
#include "platform/texto.h"

using namespace painel;

namespace {

const QByteArray Componente = "2#0; crystl32.ocx";
const QByteArray Local = "1#0; CRYSTL32.OCX";

// Lines end at CR, with an LF right after it taken along; a lone LF stays inside its line.
QList<QByteArray> linhasDe(const QByteArray& conteudo) {
    QList<QByteArray> linhas;
    qsizetype inicio = 0;
    while (inicio < conteudo.size()) {
        qsizetype fim = conteudo.indexOf('\r', inicio);
        if (fim < 0)
            fim = conteudo.size();
        linhas << conteudo.mid(inicio, fim - inicio);
        inicio = fim + 1;
        if (inicio < conteudo.size() && conteudo[inicio] == '\n')
            ++inicio;
    }
    return linhas;
}

// Same bytes but for the letter case, character for character.
bool soCaixaMudou(const QByteArray& original, const QByteArray& reescrito) {
    return original.size() == reescrito.size() &&
           texto::deCp1252(original).compare(texto::deCp1252(reescrito), Qt::CaseInsensitive) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const QList<QByteArray> partes = fuzz::cortarLinhas(fuzz::bytesDe(dados, tamanho), 1);
    const bool maiusculas = !partes[0].isEmpty();
    const QByteArray& original = partes[1];
    const QString arquivo = fuzz::pastaTrabalho() + QStringLiteral("/PROJETO.VBP");
    fuzz::gravarArquivo(arquivo, original);

    transporte::reescreverProjeto(arquivo, maiusculas);
    const QByteArray reescrito = fuzz::conteudoDe(arquivo);
    const QList<QByteArray> antes = linhasDe(original);
    EXIGIR(reescrito.endsWith("\r\n") || reescrito.isEmpty());
    const QList<QByteArray> depois = reescrito.isEmpty() ? QList<QByteArray>{} : reescrito.chopped(2).split('\r');
    EXIGIR(depois.size() == antes.size());
    for (qsizetype i = 0; i < antes.size(); ++i) {
        // Cut at CR: every line after the first starts with the LF that ended the one before.
        const QByteArray& linha = depois[i];
        EXIGIR(i == 0 || linha.startsWith('\n'));
        const QByteArray semLf = i == 0 ? linha : linha.mid(1);
        const qsizetype achado = antes[i].toLower().indexOf(Componente);
        if (achado < 0) {
            EXIGIR(maiusculas ? soCaixaMudou(antes[i], semLf) : semLf == antes[i]);
        } else {
            EXIGIR(semLf.endsWith(Local) && semLf.size() == achado + Local.size());
            const QByteArray antesDoComponente = antes[i].left(achado);
            EXIGIR(maiusculas ? soCaixaMudou(antesDoComponente, semLf.left(achado))
                              : semLf.left(achado) == antesDoComponente);
        }
    }

    transporte::reescreverProjeto(arquivo, maiusculas);
    EXIGIR(fuzz::conteudoDe(arquivo) == reescrito);
    return 0;
}
