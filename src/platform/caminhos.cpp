/*
 * Maps the logical Windows-style paths of the system's rules to host paths and back, through one
 * drive map shared by every call. paraHost picks a root from the path's form and hands the rest to
 * resolver, which settles "." and ".." on the text and then matches each existing component
 * whatever its letter case. paraLogico goes the other way: it resolves symbolic links on both
 * sides and takes the longest mapped folder that holds the host path. The map lives in a
 * function-local static that is read from the environment or settings file on first use and
 * replaced by definirUnidades; failures are raised as error 76 through falha_arquivo.
 */
#include "platform/caminhos.h"

#include "platform/erro.h"
#include "platform/estacao.h"
#include "platform/falha_arquivo.h"
#include "platform/texto.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtGlobal>
#include <algorithm>
#include <map>

namespace painel::caminhos {
namespace {

// Compiled once and shared; it matches either separator, so logical paths may mix '\' and '/'.
const QRegularExpression& separadores() {
    static const QRegularExpression re(QStringLiteral("[\\\\/]"));
    return re;
}

// The keys are kept sorted, and upper-case letters sort before '\', so paraLogico meets every
// drive letter before any UNC key.
struct Unidades {
    // Key: an upper-case drive letter ("C") or UNC prefix ("\\SERVIDOR\C"); value: a clean absolute
    // host folder.
    std::map<QString, QString> pastas;
    // C: was not configured: it lives in a per-user folder that is created when first reached.
    bool cPadrao = false;
};

// Examples: "d:" gives "D"; "\\srv\dados\" gives "\\SRV\DADOS". The size > 2 bound keeps a bare
// "\\" whole.
QString chaveNormalizada(const QString& texto) {
    QString chave = texto.trimmed().toUpper();
    chave.replace(u'/', u'\\');
    if (chave.size() == 2 && chave[1] == u':')
        chave.chop(1);
    while (chave.size() > 2 && chave.endsWith(u'\\'))
        chave.chop(1);
    return chave;
}

// Accepts a single letter, or "\\a\b" with exactly two non-empty parts; "\\SRV" and "\\SRV\A\B"
// are refused.
bool chaveValida(const QString& chave) {
    if (chave.size() == 1)
        return chave[0] >= u'A' && chave[0] <= u'Z';
    if (!chave.startsWith(QStringLiteral("\\\\")))
        return false;
    const QStringList partes = chave.mid(2).split(u'\\');
    return partes.size() == 2 && !partes[0].isEmpty() && !partes[1].isEmpty();
}

Unidades lerMapa(const QString& mapa) {
    Unidades unidades;
    for (const QString& item : mapa.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype igual = item.indexOf(u'=');
        const QString chave = chaveNormalizada(item.left(igual));
        const QString pasta = item.mid(igual + 1).trimmed();
        // igual is -1 for an item without '=' and 0 for one that starts with it; both are dropped
        // with a warning, as are invalid keys and empty folders.
        if (igual <= 0 || !chaveValida(chave) || pasta.isEmpty()) {
            qWarning("Mapa de unidades (ELOVIA_UNIDADES ou [UNIDADES] de %s): entrada ignorada: %s",
                     qPrintable(estacao::arquivoConfiguracao()), qPrintable(item));
            continue;
        }
        // A later entry for the same key replaces an earlier one; a relative folder is taken from
        // the current folder at the moment the map is read.
        unidades.pastas[chave] = QDir::cleanPath(QDir(pasta).absolutePath());
    }
    // The per-user folder is used only when no valid C entry was given, and cPadrao records this
    // so that pastaDaUnidade creates the folder.
    if (unidades.pastas.count(QStringLiteral("C")) == 0) {
        unidades.pastas[QStringLiteral("C")] =
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/unidade-c");
        unidades.cPadrao = true;
    }
    return unidades;
}

// Built on the first call only, so a later change to the environment has no effect until
// definirUnidades replaces it.
Unidades& unidades() {
    static Unidades atuais = lerMapa(estacao::mapaDeUnidades());
    return atuais;
}

// Only the default C: folder is created, and on each lookup; a configured folder is returned as it
// is, whether or not it exists.
QString pastaDaUnidade(const QString& chave) {
    Unidades& u = unidades();
    const auto achada = u.pastas.find(chave);
    if (achada == u.pastas.end())
        falha_arquivo::lancar(erros::CaminhoNaoEncontrado);
    if (chave == QLatin1String("C") && u.cPadrao)
        QDir().mkpath(achada->second);
    return achada->second;
}

// The entry of `pasta` named `nome` whatever its letter case; an exact match wins. Empty when none.
QString nomeExistente(const QString& pasta, const QString& nome) {
    // Keeps a root such as "/" from being joined with a doubled slash.
    const QString exato = pasta.endsWith(u'/') ? pasta + nome : pasta + u'/' + nome;
    if (QFileInfo::exists(exato))
        return nome;
    // Hidden and System are included so that dot-files are found; when several entries differ only
    // in case, the first in name order wins.
    const QStringList entradas =
        QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entrada : entradas)
        if (entrada.compare(nome, Qt::CaseInsensitive) == 0)
            return entrada;
    return {};
}

// `.` and `..` are settled on the text first, as Windows does, so that no path leaves its root.
QString resolver(const QString& raiz, const QString& resto) {
    // Example: "A\..\..\B\.\c" leaves ["B", "c"]; a ".." with nothing to remove is dropped, so the
    // path cannot climb above raiz.
    QStringList nomes;
    for (const QString& nome : resto.split(separadores(), Qt::SkipEmptyParts)) {
        if (nome == QLatin1String("."))
            continue;
        if (nome == QLatin1String("..")) {
            if (!nomes.isEmpty())
                nomes.removeLast();
            continue;
        }
        nomes << nome;
    }
    QString caminho = raiz;
    // Once a component is missing, nothing below it can exist, so the remaining components are
    // kept as written and no folder is listed.
    bool pastaExiste = true;
    for (const QString& nome : nomes) {
        QString achado = pastaExiste ? nomeExistente(caminho, nome) : QString();
        if (achado.isEmpty()) {
            pastaExiste = false;
            achado = nome;
        }
        if (!caminho.endsWith(u'/'))
            caminho += u'/';
        caminho += achado;
    }
    return caminho;
}

bool eSeparador(QChar c) { return c == u'\\' || c == u'/'; }

// An absolute host path without "." and "..", with the symbolic links of its existing part resolved.
QString resolvido(const QString& host) {
    // Climbs until an ancestor exists and collects the missing tail: with only /srv/x present,
    // "/srv/x/novo/arq" splits into "/srv/x" and "/novo/arq".
    QString existente = QDir::cleanPath(QDir(host).absolutePath());
    QString faltante;
    while (!QFileInfo::exists(existente)) {
        const QFileInfo info(existente);
        // For a root, QFileInfo::path() returns the path itself, which would otherwise loop for
        // ever.
        if (info.path() == existente)  // a root that does not exist
            break;
        faltante.prepend(u'/' + info.fileName());
        existente = info.path();
    }
    // canonicalFilePath is empty when it fails; the cleaned path is used instead.
    const QString real = QFileInfo(existente).canonicalFilePath();
    return QDir::cleanPath((real.isEmpty() ? existente : real) + faltante);
}

}  // namespace

void definirUnidades(const QString& mapa) { unidades() = lerMapa(mapa); }

// The tests run in this order: a leading '/' makes a host path even for "//x/y", so only a leading
// backslash reaches the UNC branch.
QString paraHost(const QString& logico) {
    if (logico.startsWith(u'/'))
        return resolver(QStringLiteral("/"), logico.mid(1));
    if (logico.size() >= 2 && eSeparador(logico[0]) && eSeparador(logico[1])) {
        // Split without skipping empty parts: "\\srv" and "\\srv\" raise 76, while "\\srv\share"
        // resolves to the share's folder itself.
        const QStringList partes = logico.mid(2).split(separadores());
        if (partes.size() < 2 || partes[0].isEmpty() || partes[1].isEmpty())
            falha_arquivo::lancar(erros::CaminhoNaoEncontrado);
        // The key is built in chaveNormalizada's upper-case form so that it matches the map.
        const QString chave = QStringLiteral("\\\\%1\\%2").arg(partes[0].toUpper(), partes[1].toUpper());
        return resolver(pastaDaUnidade(chave), partes.mid(2).join(u'/'));
    }
    // "C:x" without a separator is treated as "C:\x": each drive's current folder is its root.
    if (logico.size() >= 2 && logico[1] == u':' && logico[0].isLetter())
        return resolver(pastaDaUnidade(logico.left(1).toUpper()), logico.mid(2));
    // A path rooted on the current drive: the program's current drive is C:.
    if (logico.startsWith(u'\\'))
        return resolver(pastaDaUnidade(QStringLiteral("C")), logico.mid(1));
    // Relative to the process's current host folder, not to any drive folder.
    return resolver(QDir::currentPath(), logico);
}

QString paraLogico(const QString& host) {
    // The program folder comes with its symbolic links resolved; a drive folder may be one, so
    // both sides are compared resolved.
    const QString limpo = resolvido(host);
    // Points into the map, which is not changed during the loop.
    const QString* melhorChave = nullptr;
    QString melhorPasta;
    for (const auto& [chave, mapeada] : unidades().pastas) {
        const QString pasta = resolvido(mapeada);
        // The test uses pasta + '/' so that "/srv/c" does not hold "/srv/cx"; a folder mapped to
        // "/" holds every path.
        const bool dentro = limpo == pasta || pasta == QLatin1String("/") || limpo.startsWith(pasta + u'/');
        // The strict > keeps the first key on equal lengths, which is how a letter wins over a UNC
        // key mapped to the same folder.
        if (dentro && (melhorChave == nullptr || pasta.size() > melhorPasta.size())) {
            melhorChave = &chave;
            melhorPasta = pasta;
        }
    }
    if (melhorChave == nullptr)
        return u'/' + limpo.mid(1).replace(u'/', u'\\');
    // Example: with C mapped to /srv/c, "/srv/c/ELOVIA3/x" leaves "ELOVIA3/x", which becomes
    // "C:\ELOVIA3\x".
    QString resto = limpo.mid(melhorPasta.size());
    if (resto.startsWith(u'/'))
        resto.remove(0, 1);
    const QString raiz = melhorChave->size() == 1 ? *melhorChave + u':' : *melhorChave;
    return raiz + u'\\' + resto.replace(u'/', u'\\');
}

namespace {

// The path without separators at its end, a root ("C:\", "\") excepted.
QString semSeparadorFinal(QString logico) {
    // Example: "C:\ELOVIA\" becomes "C:\ELOVIA"; "C:\" and a lone "\" stay as they are.
    while (logico.size() > 1 && eSeparador(logico.back()) &&
           !(logico.size() == 3 && logico[1] == u':'))
        logico.chop(1);
    return logico;
}

// Either separator counts; the result is -1 when there is none.
qsizetype ultimoSeparador(const QString& logico) {
    return std::max(logico.lastIndexOf(u'\\'), logico.lastIndexOf(u'/'));
}

}  // namespace

// Example: "C:\x\" gives "x"; "arq" gives "arq", because -1 + 1 starts at 0.
QString nomeDe(const QString& logico) {
    const QString caminho = semSeparadorFinal(logico);
    return caminho.mid(ultimoSeparador(caminho) + 1);
}

QString pastaDe(const QString& logico) {
    const QString caminho = semSeparadorFinal(logico);
    const qsizetype separador = ultimoSeparador(caminho);
    // A bare name has no folder: "arq.txt" gives "".
    if (separador < 0)
        return {};
    const QString pasta = caminho.left(separador);
    // Example: "\x" gives "\" and "C:\x" gives "C:\", with the separator kept; "C:\a\b" gives
    // "C:\a".
    const bool raiz = pasta.isEmpty() || (pasta.size() == 2 && pasta[1] == u':');
    return raiz ? caminho.left(separador + 1) : pasta;
}

bool nomeSimples(const QString& nome) {
    // The Other_Control category covers NUL and the other C0 and C1 control characters.
    const bool sai = std::any_of(nome.begin(), nome.end(), [](QChar c) {
        return c == u'\\' || c == u'/' || c == u':' || c.category() == QChar::Other_Control;
    });
    const QString aparado = texto::aparar(nome);
    return !sai && aparado != QLatin1String(".") && aparado != QLatin1String("..");
}

}  // namespace painel::caminhos
