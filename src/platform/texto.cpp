/*
 * Converts between QString and code page 1252 one character at a time through the 0x80–0x9F table,
 * and reads and writes text files in that encoding. Reading goes through lerArquivo, which maps
 * the logical path, demands the folder and raises when the file is missing or unreadable;
 * lerLinhas splits on LF and drops a CR before it. gravarLinhas replaces the whole file through a
 * QSaveFile, while acrescentarLinha appends one line and shrinks the file back when the write
 * falls short.
 */
#include "platform/texto.h"

#include "platform/caminhos.h"
#include "platform/erro.h"
#include "platform/falha_arquivo.h"
#include "platform/gravacao.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <array>

namespace painel::texto {
namespace {

// Characters of the codes 0x80 to 0x9F; the rest of the page is Latin-1. The five codes that
// Windows leaves unassigned keep their own value, which makes the table bijective.
constexpr std::array<char16_t, 32> faixa80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char fimDeLinha[] = "\r\n";

}  // namespace

// Codes outside 0..255 give a null QChar; 0x80 gives U+20AC from the table, 0xE9 gives U+00E9
// directly.
QChar caractereCp1252(int codigo) {
    if (codigo < 0 || codigo > 255)
        return {};
    if (codigo >= 0x80 && codigo <= 0x9F)
        return QChar(faixa80[static_cast<std::size_t>(codigo - 0x80)]);
    return QChar(static_cast<char16_t>(codigo));
}

// ASCII and 0xA0–0xFF map to themselves; anything else is searched in the 32-entry table, so
// U+20AC gives 0x80, and U+0080 or U+4E2D, found nowhere, give -1.
int codigoCp1252(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (std::size_t i = 0; i < faixa80.size(); ++i)
        if (faixa80[i] == u)
            return static_cast<int>(0x80 + i);
    return -1;
}

QString aparar(const QString& texto) {
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    // Only code 32 is stripped, from both ends; a text of blanks alone comes back empty.
    while (inicio < fim && texto[inicio] == u' ')
        ++inicio;
    while (fim > inicio && texto[fim - 1] == u' ')
        --fim;
    return texto.mid(inicio, fim - inicio);
}

QString contagem(qsizetype n, const QString& singular, const QString& plural) {
    return QString::number(n) + u' ' + (n == 1 ? singular : plural);
}

QString deCp1252(const QByteArray& bytes) {
    QString texto;
    texto.reserve(bytes.size());
    for (const char b : bytes)
        texto += caractereCp1252(static_cast<unsigned char>(b));
    return texto;
}

QByteArray paraCp1252(const QString& texto) {
    QByteArray bytes;
    bytes.reserve(texto.size());
    // A high surrogate has no cp1252 code, so a pair yields one '?' for the high half and the low
    // half is skipped; a lone surrogate also becomes '?'.
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        // A character beyond the 16-bit range is one '?', as Windows writes it.
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate())
            ++i;
        const int codigo = codigoCp1252(c);
        bytes += codigo < 0 ? '?' : static_cast<char>(codigo);
    }
    return bytes;
}

namespace {

QByteArray lerArquivo(const QString& caminho) {
    const QString host = caminhos::paraHost(caminho);
    falha_arquivo::exigirPastaDe(host);
    // A missing folder raises through exigirPastaDe; a path that is a folder rather than a file is
    // reported as not found too.
    if (!QFileInfo(host).isFile())
        falha_arquivo::lancar(erros::ArquivoNaoEncontrado);
    QFile arquivo(host);
    if (!arquivo.open(QIODevice::ReadOnly))
        falha_arquivo::lancarDe(arquivo);
    QByteArray conteudo = arquivo.readAll();
    if (arquivo.error() != QFileDevice::NoError)
        falha_arquivo::lancarDe(arquivo);
    return conteudo;
}

}  // namespace

QStringList lerLinhas(const QString& caminho) {
    QByteArray conteudo = lerArquivo(caminho);
    // One final line end is dropped so it does not yield an empty last line: "a\r\nb\r\n" gives
    // ["a", "b"], "\n" gives none, and "a\n\n" gives ["a", ""].
    if (conteudo.endsWith('\n'))
        conteudo.chop(1);
    if (conteudo.isEmpty())
        return {};
    QStringList linhas;
    for (QByteArray linha : conteudo.split('\n')) {
        if (linha.endsWith('\r'))
            linha.chop(1);
        linhas << deCp1252(linha);
    }
    return linhas;
}

QString lerPrimeiraLinha(const QString& caminho) {
    const QStringList linhas = lerLinhas(caminho);
    return linhas.isEmpty() ? QString() : linhas.first();
}

void gravarLinhas(const QString& caminho, const QStringList& linhas) {
    const QString host = caminhos::paraHost(caminho);
    falha_arquivo::exigirPastaDe(host);
    QByteArray conteudo;
    for (const QString& linha : linhas)
        conteudo += paraCp1252(linha) + fimDeLinha;
    QSaveFile arquivo(host);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() ||
        !confirmarGravacao(arquivo))
        falha_arquivo::lancarDe(arquivo);
}

void acrescentarLinha(const QString& caminho, const QString& linha) {
    const QString host = caminhos::paraHost(caminho);
    falha_arquivo::exigirPastaDe(host);
    const QByteArray conteudo = paraCp1252(linha) + fimDeLinha;
    // Checked before the open, which creates the file, so a failure knows whether to remove it or
    // cut it back.
    const bool existia = QFileInfo::exists(host);
    QFile arquivo(host);
    // Unbuffered, so write reaches the file at once and its result tells how much was written.
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        falha_arquivo::lancarDe(arquivo);
    const qint64 tamanhoAntes = arquivo.size();
    if (arquivo.write(conteudo) == conteudo.size())
        return;
    // A line cut short (a full disk) would have the next line glued onto it: the file goes back
    // to what it was.
    const int erro = falha_arquivo::numeroDe(arquivo);
    if (existia)
        arquivo.resize(tamanhoAntes);
    else
        arquivo.remove();
    falha_arquivo::lancar(erro);
}

}  // namespace painel::texto
