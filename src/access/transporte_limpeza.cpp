/*
 * Deletes the files listed for the full package, and only inside the ELOVIA3 folder under the base
 * path. nomeEmElovia3 accepts an entry only when its first segment is ELOVIA3, in any letter case,
 * and the rest is one non-blank name that pastaDaEscola accepts. limpar logs and skips every other
 * entry. It deletes the rest by pattern or by exact name, each deletion as its own step.
 */
#include "access/transporte_limpeza.h"

#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "startup/estado.h"
#include "startup/passos.h"

#include <algorithm>
#include <optional>

namespace painel::transporte {

namespace {

const QString Elovia3 = QStringLiteral("ELOVIA3");

// The file name or pattern after "ELOVIA3\", or nothing when the entry may reach elsewhere.
std::optional<QString> nomeEmElovia3(const QString& entrada) {
    // Either slash counts as the separator, so "elovia3/x.log" is taken just like "ELOVIA3\X.LOG".
    const auto separador = std::find_if(entrada.begin(), entrada.end(), [](QChar c) { return c == u'\\' || c == u'/'; });
    if (separador == entrada.end() || QStringView(entrada.begin(), separador).compare(Elovia3, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // The name is everything after the first separator; a further separator inside it is left for
    // pastaDaEscola to reject.
    const QString nome(separador + 1, entrada.end() - separador - 1);
    if (texto::aparar(nome).isEmpty())
        return std::nullopt;
    // A separator, a drive, "." / ".." or a control character: not one file of the folder.
    if (!passo([&] { pastaDaEscola(nome); }))
        return std::nullopt;
    return nome;
}

}  // namespace

void limpar(const QStringList& entradas, const QString& caminhoBase) {
    for (const QString& entrada : entradas) {
        const std::optional<QString> nome = nomeEmElovia3(entrada);
        if (!nome) {
            passo([&] {
                texto::acrescentarLinha(local::Erros,
                                        QStringLiteral("%1 - Limpeza do transporte: entrada fora de ELOVIA3 ignorada: %2")
                                            .arg(erros::NomeArquivoIncorreto)
                                            .arg(entrada));
            });
            continue;
        }
        // The path is rebuilt with "ELOVIA3\" spelled as in Elovia3, whatever case or slash the
        // entry used.
        const QString caminho = caminhoBase + Elovia3 + u'\\' + *nome;
        // A '*' or '?' anywhere in the name selects the pattern deletion; any other name deletes
        // that one file.
        const bool padrao = nome->contains(u'*') || nome->contains(u'?');
        passo([&] { padrao ? arquivos::excluirPadrao(caminho) : arquivos::excluir(caminho); });
    }
}

}  // namespace painel::transporte
