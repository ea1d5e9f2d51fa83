// The settings-file reader (the one-value form and the file read once) and its writer.
// Input: a section line, a key line, a value line, then the file's bytes.
// Properties: both reading forms agree and a value has at most 254 characters; a value written
// (when section, key and value can be written and read back as such) reads back, and every
// other section/key pair of the file reads as before.
#include "apoio_fuzz.h"
#include "pasta_fuzz.h"
#include "platform/ini.h"
#include "platform/texto.h"

using namespace painel;

namespace {

bool semFimDeLinha(const QString& s) { return !s.contains(u'\n') && !s.contains(u'\r'); }

bool semBrancosNasPontas(const QString& s) { return s == s.trimmed(); }

bool representavel(const QString& s) { return texto::deCp1252(texto::paraCp1252(s)) == s; }

// Section and key as the reader gives them back.
bool gravavel(const QString& secao, const QString& chave, const QString& valor) {
    for (const QString* s : {&secao, &chave, &valor})
        if (!semFimDeLinha(*s) || !semBrancosNasPontas(*s) || !representavel(*s))
            return false;
    const bool valorEntreAspas = valor.size() >= 2 && (valor.front() == u'"' || valor.front() == u'\'') &&
                                 valor.back() == valor.front();
    return !secao.contains(u']') && !chave.isEmpty() && !chave.contains(u'=') && !chave.startsWith(u'[') &&
           !valorEntreAspas && valor.size() <= 254;
}

// Every section/key pair a plain look at the file finds; enough to see what a write disturbs.
QList<std::pair<QString, QString>> paresDoArquivo(const QByteArray& conteudo) {
    QList<std::pair<QString, QString>> pares;
    QString secao;
    for (const QByteArray& linha : conteudo.split('\n')) {
        const QString texto = texto::deCp1252(linha).trimmed();
        if (texto.startsWith(u'[')) {
            const qsizetype fecha = texto.indexOf(u']');
            secao = texto.mid(1, fecha < 0 ? -1 : fecha - 1).trimmed();
        } else if (texto.contains(u'=') && pares.size() < 64) {
            pares.append({secao, texto.left(texto.indexOf(u'='))});
        }
    }
    return pares;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const QList<QByteArray> partes = fuzz::cortarLinhas(fuzz::bytesDe(dados, tamanho), 3);
    const QString secao = texto::deCp1252(partes[0]);
    const QString chave = texto::deCp1252(partes[1]);
    const QString valor = texto::deCp1252(partes[2]);
    const QString arquivo = fuzz::pastaTrabalho() + QStringLiteral("/TESTE.INI");
    fuzz::gravarArquivo(arquivo, partes[3]);

    const ArquivoIni antes(arquivo);
    const QString lido = LerIni(secao, chave, arquivo);
    EXIGIR(lido == antes.ler(secao, chave));
    EXIGIR(lido.size() <= 254);

    if (!gravavel(secao, chave, valor))
        return 0;
    const auto pares = paresDoArquivo(partes[3]);
    EXIGIR(GravarIni(secao, chave, valor, arquivo));
    const ArquivoIni depois(arquivo);
    EXIGIR(depois.ler(secao, chave) == valor);
    for (const auto& [s, c] : pares) {
        const bool mesmoPar = s.compare(secao, Qt::CaseInsensitive) == 0 &&
                              c.trimmed().compare(chave, Qt::CaseInsensitive) == 0;
        if (!mesmoPar)
            EXIGIR(depois.ler(s, c) == antes.ler(s, c));
    }
    return 0;
}
