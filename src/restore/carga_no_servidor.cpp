/*
 * Loads database files into the installation's server under provisional paths, then swaps them in
 * with one rename call per batch. existentes_ holds the schemas the server had at construction
 * plus every one this object has since claimed, so nomeLivre never picks a name this restore
 * already uses. carregar must precede trocar; desfazer only acts after trocar; the destructor
 * drops provisional databases unless trocados_ is set.
 */
#include "restore/carga_no_servidor.h"

#include "archive/marcas_restauracao.h"
#include "data/banco_dados.h"
#include "data/transferencia.h"
#include "platform/caminhos.h"
#include "platform/erro.h"

namespace painel::backup {
namespace {

// PostgreSQL's limit on a name, in bytes.
constexpr qsizetype TamanhoMaximoEsquema = 63;

}  // namespace

CargaNoServidor::CargaNoServidor(ServidorDaInstalacao servidor, QDateTime agora)
    : servidor_(std::move(servidor)), agora_(std::move(agora)) {
    // Paths whose schema cannot be derived are kept as an empty string.
    for (const QString& caminho : bancosNoServidor(servidor_))
        existentes_ << esquemaDoCaminho(servidor_.caminhoBase, caminho).value_or(QString());
}

CargaNoServidor::~CargaNoServidor() {
    // Once swapped, the provisional paths hold the replaced databases' new names or nothing, so
    // nothing is dropped; after desfazer the flag is false again and the restored ones go.
    if (trocados_)
        return;
    for (const Carregado& c : carregados_) {
        try {
            excluirDoServidor(servidor_, c.provisorio);
        } catch (const Erro&) {
            // a server lost meanwhile dropped nothing; the next restore drops it before it loads
        }
    }
}

bool CargaNoServidor::guarda(const QString& logico) const {
    return esquemaDoCaminho(servidor_.caminhoBase, logico).has_value();
}

// `logico` with the first of `marcas` that gives a name the server lacks within a schema's limit
// ("-2", "-3"... after the mark when the name is taken).
QString CargaNoServidor::nomeLivre(const QString& logico, const QStringList& marcas) const {
    for (const QString& marca : marcas) {
        for (int n = 1;; ++n) {
            // For mark ".X": "P.X", then "P.X-2", "P.X-3"; a name whose schema passes 63 bytes
            // ends that mark and the next, shorter one is tried.
            const QString nome = logico + marca + (n > 1 ? QStringLiteral("-%1").arg(n) : QString());
            const QString esquema = esquemaDoCaminho(servidor_.caminhoBase, nome).value_or(QString());
            if (esquema.toUtf8().size() > TamanhoMaximoEsquema)
                break;
            if (!existentes_.contains(esquema))
                return nome;
        }
    }
    throw Erro(erros::NomeArquivoIncorreto,
               QStringLiteral("O caminho '%1' é longo demais para o servidor guardar a versão substituída; "
                              "a restauração não foi feita.")
                   .arg(logico));
}

void CargaNoServidor::carregar(const QString& logico, const QString& arquivoHost) {
    // A killed restore's half-loaded copy: no one else loads while this restore holds ELOVIA3's lock.
    for (const QString& marca : marcasDoProvisorio()) {
        const auto sobra = esquemaDoCaminho(servidor_.caminhoBase, logico + marca);
        // Only a leftover the server actually listed is dropped, and it leaves existentes_ so its
        // name can be reused.
        if (sobra && existentes_.removeAll(*sobra) > 0) excluirDoServidor(servidor_, logico + marca);
    }
    const QString provisorio = nomeLivre(logico, marcasDoProvisorio());
    // Assumes guarda(logico) holds; the dereference needs a schema for `logico`.
    const QString esquema = *esquemaDoCaminho(servidor_.caminhoBase, logico);
    // A kept name is chosen only when the server already has a database at `logico`.
    const QString guardado = existentes_.contains(esquema) ? nomeLivre(logico, marcasDoGuardado(agora_)) : QString();
    BancoDados origem = BancoDados::abrirArquivo(caminhos::paraLogico(arquivoHost));
    // Recorded before the server database is created, so a failure while creating, copying or
    // checking still leaves the provisional one for the destructor to drop.
    carregados_.push_back({logico, provisorio, guardado});
    BancoDados destino = BancoDados::criarNoServidor(servidor_, provisorio);
    // The provisional and kept names are claimed at once so a later carregar in the same restore
    // cannot choose them.
    existentes_ << *esquemaDoCaminho(servidor_.caminhoBase, provisorio);
    if (!guardado.isEmpty())
        existentes_ << *esquemaDoCaminho(servidor_.caminhoBase, guardado);
    copiarBanco(origem, destino);
    conferirBanco(origem, destino);
}

void CargaNoServidor::trocar() {
    std::vector<std::pair<QString, QString>> renomes;
    for (const Carregado& c : carregados_) {
        // For each database the current one moves to its kept name before the provisional takes
        // `logico`, so the path is free when the second rename runs.
        if (!c.guardado.isEmpty())
            renomes.emplace_back(c.logico, c.guardado);
        renomes.emplace_back(c.provisorio, c.logico);
    }
    renomearNoServidor(servidor_, renomes);
    trocados_ = true;
    // Kept names are recorded only after the renames succeed.
    for (const Carregado& c : carregados_)
        if (!c.guardado.isEmpty())
            guardados_ << c.guardado;
}

void CargaNoServidor::desfazer() {
    if (!trocados_)
        return;
    std::vector<std::pair<QString, QString>> renomes;
    for (const Carregado& c : carregados_) {
        // The reverse of trocar: the restored database leaves `logico` before the kept one returns
        // to it.
        renomes.emplace_back(c.logico, c.provisorio);
        if (!c.guardado.isEmpty())
            renomes.emplace_back(c.guardado, c.logico);
    }
    renomearNoServidor(servidor_, renomes);
    trocados_ = false;  // the restored ones, back at their provisional paths, are dropped
    guardados_.clear();
}

}  // namespace painel::backup
