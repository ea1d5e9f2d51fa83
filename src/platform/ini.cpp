/*
 * Reads and edits INI files kept as raw cp1252 bytes. The content is split into lines that keep
 * their own endings, sections and keys are found without regard to case, and GravarIni writes
 * every line back with only the edited or added ones changed. ArquivoIni reads the file once in
 * its constructor, and ler and pares split the content again on each call. A missing file reads as
 * empty, and writing goes through a QSaveFile so that the target is replaced whole.
 */
#include "platform/ini.h"

#include "platform/falha_arquivo.h"
#include "platform/gravacao.h"
#include "platform/leitura.h"
#include "platform/texto.h"

#include <QSaveFile>
#include <algorithm>
#include <optional>

namespace painel {
namespace {

struct Linha {
    QByteArray texto;  // without its end
    QByteArray fim;    // "\r\n", "\n" or "" for a last line without one
};

// Each line keeps its own ending, so untouched lines are written back byte for byte. Example:
// "a\r\nb\nc" gives ("a", "\r\n"), ("b", "\n"), ("c", ""); empty content gives no lines.
QList<Linha> dividirLinhas(const QByteArray& conteudo) {
    QList<Linha> linhas;
    qsizetype inicio = 0;
    while (inicio < conteudo.size()) {
        const qsizetype lf = conteudo.indexOf('\n', inicio);
        if (lf < 0) {
            linhas.append({conteudo.mid(inicio), {}});
            break;
        }
        // The lf > inicio test keeps the '\r' check inside this line, so a '\n' at the very start
        // never reads before the buffer.
        const bool cr = lf > inicio && conteudo[lf - 1] == '\r';
        const qsizetype fimTexto = cr ? lf - 1 : lf;
        linhas.append({conteudo.mid(inicio, fimTexto - inicio), conteudo.mid(fimTexto, lf + 1 - fimTexto)});
        inicio = lf + 1;
    }
    return linhas;
}

// A trimmed line that starts with '[' is a header. Without ']' the rest of the line is the name:
// "[ UNIDADES ]" gives "UNIDADES", "[A" gives "A".
std::optional<QString> nomeSecao(const Linha& linha) {
    const QString texto = texto::deCp1252(linha.texto).trimmed();
    if (!texto.startsWith(u'['))
        return std::nullopt;
    const qsizetype fecha = texto.indexOf(u']');
    return texto.mid(1, fecha < 0 ? -1 : fecha - 1).trimmed();
}

struct Par {
    QString chave, valor;
};

// A header is never a pair, even with '=' in it. The first '=' splits, so "k=a=b" has the value
// "a=b".
std::optional<Par> parDe(const Linha& linha) {
    const QString texto = texto::deCp1252(linha.texto);
    const qsizetype igual = texto.indexOf(u'=');
    if (igual < 0 || nomeSecao(linha))
        return std::nullopt;
    return Par{texto.left(igual).trimmed(), texto.mid(igual + 1).trimmed()};
}

// Only b is trimmed here; every caller passes an a that is already trimmed.
bool mesmoNome(const QString& a, const QString& b) { return a.compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// Index of the header line of the first section named `secao`; -1 when there is none.
qsizetype inicioSecao(const QList<Linha>& linhas, const QString& secao) {
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const auto nome = nomeSecao(linhas[i]);
        if (nome && mesmoNome(*nome, secao))
            return i;
    }
    return -1;
}

// Index just past the last line of the section that starts at `cabecalho`.
qsizetype fimSecao(const QList<Linha>& linhas, qsizetype cabecalho) {
    // The section runs up to the next header, so blank and unparsed lines before it belong to this
    // section.
    qsizetype i = cabecalho + 1;
    while (i < linhas.size() && !nomeSecao(linhas[i]))
        ++i;
    return i;
}

// Strips one pair of matching quotes, double or single: "\"x\"" gives x, while "'x\"" is kept as
// it is.
QString semAspas(const QString& valor) {
    const bool entreAspas = valor.size() >= 2 && (valor.front() == u'"' || valor.front() == u'\'') &&
                            valor.back() == valor.front();
    return entreAspas ? valor.mid(1, valor.size() - 2) : valor;
}

// The file's bytes; nothing when it cannot be read. A missing file is an empty one.
std::optional<QByteArray> conteudoDe(const QString& host) {
    ArquivoLido lido = lerArquivoComum(host);
    return lido.erro.isEmpty() ? std::optional(std::move(lido.conteudo)) : std::nullopt;
}

}  // namespace

// An unmapped drive leaves both the content and the error empty, so the file reads as empty with
// no error.
ArquivoIni::ArquivoIni(const QString& arquivo) {
    const QString host = falha_arquivo::hostOuVazio(arquivo);
    if (host.isEmpty())
        return;
    ArquivoLido lido = lerArquivoComum(host);
    conteudo_ = std::move(lido.conteudo);
    erro_ = std::move(lido.erro);
}

QString ArquivoIni::ler(const QString& secao, const QString& chave) const {
    // Within the section, the first key that matches wins.
    const QList<Linha> linhas = dividirLinhas(conteudo_);
    const qsizetype cabecalho = inicioSecao(linhas, secao);
    if (cabecalho < 0)
        return {};
    const qsizetype fim = fimSecao(linhas, cabecalho);
    for (qsizetype i = cabecalho + 1; i < fim; ++i) {
        const auto par = parDe(linhas[i]);
        if (par && mesmoNome(par->chave, chave))
            return semAspas(par->valor).left(tamanhoMaximoValorIni);
    }
    return {};
}

QList<std::pair<QString, QString>> ArquivoIni::pares(const QString& secao) const {
    const QList<Linha> linhas = dividirLinhas(conteudo_);
    const qsizetype cabecalho = inicioSecao(linhas, secao);
    QList<std::pair<QString, QString>> encontrados;
    if (cabecalho < 0)
        return encontrados;
    const qsizetype fim = fimSecao(linhas, cabecalho);
    for (qsizetype i = cabecalho + 1; i < fim; ++i) {
        const auto par = parDe(linhas[i]);
        // A key repeated later in the section is skipped, keeping the first, as ler does.
        const bool repetida = par && std::any_of(encontrados.begin(), encontrados.end(),
                                                 [&](const auto& e) { return mesmoNome(e.first, par->chave); });
        // Keys that start with ';' or '#' are comments; a comment without '=' already gave no
        // pair.
        const bool comentario = par && (par->chave.startsWith(u';') || par->chave.startsWith(u'#'));
        if (par && !par->chave.isEmpty() && !repetida && !comentario)
            encontrados.append({par->chave, semAspas(par->valor).left(tamanhoMaximoValorIni)});
    }
    return encontrados;
}

QString LerIni(const QString& secao, const QString& chave, const QString& arquivo) {
    return ArquivoIni(arquivo).ler(secao, chave);
}

bool GravarIni(const QString& secao, const QString& chave, const QString& valor, const QString& arquivo) {
    const QString host = falha_arquivo::hostOuVazio(arquivo);
    // Returns false and writes nothing when the drive is unmapped or the file cannot be read; a
    // missing file is taken as empty and is created.
    const auto conteudo = host.isEmpty() ? std::nullopt : conteudoDe(host);
    if (!conteudo)
        return false;
    QList<Linha> linhas = dividirLinhas(*conteudo);
    const QByteArray novaLinha = "\r\n";
    const qsizetype cabecalho = inicioSecao(linhas, secao);
    // A new section goes at the end of the file. The last line first gets an ending, so the header
    // starts on a line of its own; the added lines use "\r\n".
    if (cabecalho < 0) {
        if (!linhas.isEmpty() && linhas.back().fim.isEmpty())
            linhas.back().fim = novaLinha;
        linhas.append({texto::paraCp1252(u'[' + secao + u']'), novaLinha});
        linhas.append({texto::paraCp1252(chave + u'=' + valor), novaLinha});
    } else {
        const qsizetype fim = fimSecao(linhas, cabecalho);
        // ultimaCheia tracks the last non-blank line, so a new key goes right after the section's
        // content and before the blank lines that precede the next header.
        qsizetype ultimaCheia = cabecalho;
        bool gravado = false;
        // Only the first matching key is rewritten; its line ending is kept and later duplicates
        // stay as they are.
        for (qsizetype i = cabecalho + 1; i < fim && !gravado; ++i) {
            const auto par = parDe(linhas[i]);
            if (par && mesmoNome(par->chave, chave)) {
                // The key keeps the spelling it has in the file.
                linhas[i].texto = texto::paraCp1252(par->chave + u'=' + valor);
                gravado = true;
            } else if (!linhas[i].texto.trimmed().isEmpty()) {
                ultimaCheia = i;
            }
        }
        if (!gravado) {
            // Needed when the section's last non-blank line is also the file's last line, which
            // has no ending.
            if (linhas[ultimaCheia].fim.isEmpty())
                linhas[ultimaCheia].fim = novaLinha;
            linhas.insert(ultimaCheia + 1, {texto::paraCp1252(chave + u'=' + valor), novaLinha});
        }
    }
    QByteArray novo;
    for (const Linha& linha : linhas)
        novo += linha.texto + linha.fim;
    // The target changes only when opening, writing every byte and committing all succeed.
    QSaveFile saida(host);
    return saida.open(QIODevice::WriteOnly) && saida.write(novo) == novo.size() && confirmarGravacao(saida);
}

}  // namespace painel
