/*
 * Drives the import of a whole old installation. It checks that the folder is an ELOVIA3 with a
 * base path, takes the installation lock and settles what a killed run left, then finds each
 * Access database below the folder, lists its tables and asks for confirmation. Each database is
 * converted into a temporary sibling, its school record possibly rewritten, its original moved to
 * the emergency folder and the converted file renamed into the original's place; a refusal removes
 * the temporary file and leaves the original where it was. The lock is renewed as rows go and
 * checked again before each irreversible step, and the installation is completed only when
 * something was converted or nothing needed converting.
 */
#include "importer/importacao_instalacao.h"

#include "importer/registro_antigo.h"
#include "install/falha_instalacao.h"
#include "install/instalador.h"
#include "platform/caminhos.h"
#include "platform/erro.h"
#include "platform/leitura.h"
#include "platform/mover_arquivo.h"
#include "platform/plataforma_terminal.h"
#include "startup/caminho_base.h"
#include "startup/guarda_emergencia.h"
#include "startup/trava_elovia3.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace painel::importacao {

namespace {

// Where a database is converted before it takes its original's place (the converter writes it
// under a temporary name of its own first, which begins with one more dot). A run that was killed
// leaves them behind, and the next one, holding the lock, settles them.
const QString PrefixoConvertido = QStringLiteral(".painel-importando-");
// The extra leading dot keeps the two prefixes apart: a name beginning with "..painel-importando-"
// does not begin with ".painel-importando-", so the two kinds of leftover are told apart below.
const QString PrefixoEmConversao = u'.' + PrefixoConvertido;

// One database found: host path for file operations, logical path for messages and the emergency
// folder, and its detected format. tabelas and ilegivel are filled later, by listar.
struct Banco {
    QString host;
    QString logico;
    FormatoAccess formato = FormatoAccess::Nenhum;
    std::vector<ResumoTabela> tabelas;
    QString ilegivel;  // why its tables could not be listed
};

// Every regular file below the folder, in every subfolder, never through a link.
std::vector<Banco> bancosAbaixo(const QString& pastaHost) {
    std::vector<Banco> bancos;
    for (const QString& host : arquivosComunsAbaixo(pastaHost)) {
        // Leftovers of this importer's own conversions are never taken for databases to convert,
        // even though their headers would match.
        if (QFileInfo(host).fileName().startsWith(PrefixoConvertido) || QFileInfo(host).fileName().startsWith(PrefixoEmConversao))
            continue;
        const FormatoAccess formato = formatoDoArquivo(host);
        if (formato != FormatoAccess::Nenhum)
            bancos.push_back({host, caminhos::paraLogico(host), formato, {}, {}});
    }
    // Sorted by logical path, so the listing, the question and the conversions follow the same
    // order on every run, whatever order the folder walk gives.
    std::sort(bancos.begin(), bancos.end(), [](const Banco& a, const Banco& b) { return a.logico < b.logico; });
    return bancos;
}

// The old engine keeps X.LDB (X.LACCDB) beside X.MDB while a program has it open.
QString travaDoSistemaAntigo(const Banco& banco) {
    const QFileInfo info(banco.host);
    const QDir pasta = info.dir();
    // For X.MDB both X.ldb and X.laccdb are looked for, case ignored, among hidden and system
    // files too. The logical path of the first one found is returned; an empty string means none.
    for (const QString& extensao : {QStringLiteral("ldb"), QStringLiteral("laccdb")}) {
        const QString nome = info.completeBaseName() + u'.' + extensao;
        for (const QString& presente : pasta.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (presente.compare(nome, Qt::CaseInsensitive) == 0)
                return caminhos::paraLogico(pasta.filePath(presente));
    }
    return {};
}

QStringList pastasDaInstalacao(const QString& pastaHost) {
    // Only the names of the direct subfolders, links excluded; deslocamentoDoRegistro receives
    // them as the installation's folders.
    return QDir(pastaHost).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
}

class Importacao {
public:
    explicit Importacao(const PedidoImportacao& pedido) : pedido_(pedido) {}

    // Order matters: the folder is checked, the lock taken, leftovers settled, and old-system
    // locks looked for, all before anything is listed or asked. No file is changed until the user
    // confirms and the lock is confirmed again.
    int executar() {
        const QString programa = pastaProgramaDoArgumento(pedido_.pasta);
        const QString pastaHost = caminhos::paraHost(programa);
        if (!QFileInfo(pastaHost).isDir())
            return falhar(QStringLiteral("A pasta %1 não existe.").arg(programa));
        base_ = caminhoBaseInicio(programa);
        // Both conditions are required: a base path must be found for the folder, and the folder's
        // own name must be ELOVIA3 in any case.
        if (base_.isEmpty() || caminhos::nomeDe(programa).compare(QStringLiteral("ELOVIA3"), Qt::CaseInsensitive) != 0)
            return falhar(QStringLiteral("%1 não é a pasta ELOVIA3 de uma instalação.").arg(programa));

        // Three outcomes: ocupada means another process holds the lock; no trava without ocupada
        // means it could not be created (tentativa.erro says why); otherwise trava_ owns it until
        // this object is destroyed.
        TravaElovia3::Tentativa tentativa = TravaElovia3::obter(pastaHost);
        if (tentativa.ocupada)
            return falhar(QStringLiteral("Outra restauração, atualização ou importação está em andamento em %1; "
                                         "tente de novo quando ela terminar.").arg(programa));
        if (!tentativa.trava)
            return falhar(QStringLiteral("Não foi possível criar a trava de %1 (%2).").arg(programa, tentativa.erro));
        trava_ = std::move(tentativa.trava);
        // Done only while holding the lock, so no temporary file of a run still in progress is
        // removed or renamed.
        acertarConversoesInterrompidas(pastaHost);

        std::vector<Banco> bancos = bancosAbaixo(pastaHost);
        if (bancos.empty()) {
            // Converted before, by a run that could not complete the installation: that is left.
            informar(QStringLiteral("Nenhum banco do Access em %1: nada a converter.").arg(programa));
            const Resultado completada = completar(pastaHost);
            // Completion failing gives Recusado; completion adding something gives Convertido;
            // otherwise nothing was done.
            return completada.falhou ? Recusado : completada.fez ? Convertido : NadaFeito;
        }
        // A single lock file of the old system stops the whole import before anything is listed,
        // so no database is converted while a program may be writing it.
        for (const Banco& banco : bancos)
            if (const QString trava = travaDoSistemaAntigo(banco); !trava.isEmpty())
                return falhar(QStringLiteral("O arquivo %1 mostra que o sistema antigo pode estar aberto em algum micro. "
                                             "Feche-o em todos os micros (ou apague esse arquivo, se nenhum o usa) e "
                                             "rode a importação de novo.").arg(trava));
        listar(bancos);
        // Created before the question because the question names its folder; no original is moved
        // into it until converter calls guardar.
        guarda_.emplace(base_, QStringLiteral("IMPORTACAO"), pedido_.agora);
        // With sim set, nothing is asked. Without it, a missing confirmar callback counts as "no".
        if (!pedido_.sim && !(pedido_.confirmar && pedido_.confirmar(QStringLiteral(
                                  "Converter estes %1 bancos? Os originais irão para %2 [s/N] ")
                                  .arg(bancos.size()).arg(guarda_->pasta()))))
            return falhar(QStringLiteral("Nada foi alterado."));
        // The question may have waited longer than the lock lasts.
        if (!trava_->renovar() || !trava_->aindaNossa())
            return falhar(QStringLiteral("A trava de %1 foi tomada por outro processo enquanto a pergunta esperava; "
                                         "nada foi alterado.").arg(programa));

        int convertidos = 0;
        // Every database is tried, even after a refusal; converter's bool adds 0 or 1.
        for (const Banco& banco : bancos)
            convertidos += converter(banco, pastaHost);
        // Completion runs only if at least one database was converted; otherwise Resultado{}
        // counts as neither done nor failed.
        const Resultado completada = convertidos > 0 ? completar(pastaHost) : Resultado{};
        informar(convertidos == 0 ? QStringLiteral("Nenhum dos %1 bancos foi convertido; nada foi alterado.").arg(bancos.size())
                                  : QStringLiteral("%1 de %2 bancos convertidos; os originais estão em %3.")
                                        .arg(convertidos).arg(bancos.size()).arg(guarda_->pasta()));
        // Convertido only when every database was converted and completion reported no failure.
        // For example, 2 of 3 converted gives Recusado even though two originals were replaced.
        return convertidos == int(bancos.size()) && !completada.falhou ? Convertido : Recusado;
    }

private:
    void informar(const QString& linha) const {
        if (pedido_.informar)
            pedido_.informar(linha);
    }
    // Every call site in executar comes before the first conversion, so NadaFeito is the truthful
    // status.
    int falhar(const QString& motivo) const {
        informar(motivo);
        return NadaFeito;
    }

    // A verified copy whose original was already moved away (the run was killed between the two
    // renames) takes its original's name; every other leftover goes.
    void acertarConversoesInterrompidas(const QString& pastaHost) const {
        // Both prefixes, in every subfolder, links never followed, hidden files included, since
        // both prefixes begin with a dot.
        QDirIterator it(pastaHost, {PrefixoConvertido + u'*', PrefixoEmConversao + u'*'},
                        QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString sobra = it.next();
            const QFileInfo info(sobra);
            // Meaningful only for PrefixoConvertido names, the only ones the condition below can
            // rename.
            const QString original = info.dir().filePath(info.fileName().mid(PrefixoConvertido.size()));
            // The copy takes the original's name only if nothing, not even a link, stands under
            // that name. exists() is false for a link whose target is gone, hence the isSymLink
            // test. A failed rename falls through to removal.
            if (info.fileName().startsWith(PrefixoConvertido) && !QFileInfo(original).exists() &&
                !QFileInfo(original).isSymLink() &&
                std::rename(QFile::encodeName(sobra).constData(), QFile::encodeName(original).constData()) == 0) {
                informar(QStringLiteral("concluída a conversão interrompida de %1").arg(caminhos::paraLogico(original)));
                continue;
            }
            // Removes the converter's own temporary files, and verified copies whose original is
            // still in place; those databases are simply found and converted again.
            QFile::remove(sobra);
        }
    }

    // A database whose tables cannot be listed does not stop the listing: the reason goes into
    // ilegivel and into the report, and the next database is listed.
    void listar(std::vector<Banco>& bancos) const {
        for (Banco& banco : bancos) {
            informar(QStringLiteral("%1 (%2)").arg(banco.logico, nomeDoFormato(banco.formato)));
            try {
                banco.tabelas = resumoDoArquivo(banco.host, pedido_.conversao);
                // A template holds dozens of empty tables: they are counted, not listed.
                int vazias = 0;
                for (const ResumoTabela& t : banco.tabelas) {
                    if (t.linhas == 0)
                        ++vazias;
                    else
                        informar(QStringLiteral("    %1: %2 linhas").arg(t.nome).arg(t.linhas));
                }
                if (vazias > 0)
                    informar(QStringLiteral("    e %1 tabelas vazias").arg(vazias));
            } catch (const Erro& e) {
                banco.ilegivel = e.descricao();
                informar(QStringLiteral("    ilegível: %1").arg(e.descricao()));
            }
        }
    }

    // Always false, so converter can return its result directly as the database's count.
    bool recusar(const Banco& banco, const QStringList& motivos) const {
        informar(QStringLiteral("RECUSADO %1 (o original ficou onde estava):").arg(banco.logico));
        for (const QString& motivo : motivos)
            informar(QStringLiteral("    ") + motivo);
        return false;
    }

    bool converter(const Banco& banco, const QString& pastaHost) {
        const QFileInfo info(banco.host);
        // The temporary copy is placed in the original's folder, so the final rename never crosses
        // file systems.
        const QString convertido = info.dir().filePath(PrefixoConvertido + info.fileName());
        // A large file takes longer than the lock lasts: it is refreshed as the rows go.
        const Relatorio relatorio = converterArquivo(banco.host, convertido, pedido_.conversao,
                                                     [&](const QString& tabela, qint64 feitas, qint64 total) {
                                                         // The result is ignored here; the lock is checked
                                                         // for real before the original is moved.
                                                         trava_->renovar();
                                                         if (pedido_.progresso)
                                                             pedido_.progresso(tabela, feitas, total);
                                                     });
        for (const QString& aviso : relatorio.avisos)
            informar(QStringLiteral("    aviso: ") + aviso);
        // Whatever stands under the temporary name is removed before the refusal is reported, so
        // no file with PrefixoConvertido outlives a refused conversion.
        if (!relatorio.convertido) {
            QFile::remove(convertido);
            return recusar(banco, relatorio.recusas);
        }
        try {
            // Done before the original is moved, so a failure here still leaves the original
            // untouched.
            ajustarRegistroDaEscola(convertido, banco, pastaHost);
        } catch (const Erro& e) {
            QFile::remove(convertido);
            return recusar(banco, {QStringLiteral("registro da escola: ") + e.descricao()});
        }
        // The last lock check before the two steps that move files the user can see.
        if (!trava_->renovar() || !trava_->aindaNossa()) {
            QFile::remove(convertido);
            return recusar(banco, {QStringLiteral("a trava de ELOVIA3 foi tomada por outro processo")});
        }
        // A non-empty string from guardar is the reason the original could not be put into the
        // emergency folder; the original then stays where it was.
        if (const QString motivo = guarda_->guardar(banco.logico); !motivo.isEmpty()) {
            QFile::remove(convertido);
            return recusar(banco, {motivo});
        }
        const QString guardado = caminhos::paraHost(guarda_->destino(banco.logico));
        // If the copy cannot take the name, the original is moved back from the emergency folder.
        // If even that fails, the message says where the original now is.
        if (std::rename(QFile::encodeName(convertido).constData(), QFile::encodeName(banco.host).constData()) != 0) {
            const bool devolvido = moverArquivo(guardado, banco.host);
            QFile::remove(convertido);
            return recusar(banco, {devolvido ? QStringLiteral("o banco convertido não pôde tomar o lugar do original")
                                             : QStringLiteral("o banco convertido não pôde tomar o lugar do original, "
                                                              "que está em ") + guarda_->destino(banco.logico)});
        }
        informar(QStringLiteral("convertido: %1").arg(banco.logico));
        return true;
    }

    // The school record's texts, stored with the old suite's own shift, get this system's.
    void ajustarRegistroDaEscola(const QString& convertido, const Banco& banco, const QString& pastaHost) const {
        // Only a database named ESCOLA.MDB, in any case, that has an EMPRESA table is changed;
        // every other database returns here untouched.
        BancoDados novo = BancoDados::abrir(convertido);
        if (QFileInfo(banco.host).fileName().compare(QStringLiteral("ESCOLA.MDB"), Qt::CaseInsensitive) != 0 ||
            !novo.existeTabela(QStringLiteral("EMPRESA")))
            return;
        // A value given in the request wins over one discovered from the record and the
        // installation's folder names.
        std::optional<int> antigo = pedido_.deslocamentoAntigo;
        if (!antigo)
            antigo = deslocamentoDoRegistro(novo, pastasDaInstalacao(pastaHost));
        if (!antigo) {
            informar(QStringLiteral("    aviso: o deslocamento do registro da escola de %1 não pôde ser descoberto "
                                    "(use --deslocamento-antigo); o registro foi importado como estava e a "
                                    "configuração da escola deve ser preenchida na primeira partida.")
                         .arg(banco.logico));
            return;
        }
        // Any Erro thrown here reaches converter, which refuses the database.
        regravarRegistro(novo, *antigo);
        informar(QStringLiteral("    registro da escola: deslocamento antigo %1").arg(*antigo));
    }

    struct Resultado {
        bool fez = false;
        bool falhou = false;
    };
    // Forwards each item completed or failed to the report. fez is true when anything was added;
    // falhou is true when anything failed.
    Resultado completar(const QString& pastaHost) const {
        const instalacao::Completada completada = instalacao::completar(pastaHost, pedido_.pastaProgramas);
        for (const QString& feito : completada.feitos)
            informar(QStringLiteral("acrescentado à instalação: ") + feito);
        for (const QString& falha : completada.falhas)
            informar(QStringLiteral("NÃO acrescentado à instalação: ") + falha);
        return {!completada.feitos.isEmpty(), !completada.falhas.isEmpty()};
    }

    // A reference: the request must outlive this object. importarInstalacao ensures that by using
    // a temporary that lives only for the call.
    const PedidoImportacao& pedido_;
    // Held from executar's successful obter until the object is destroyed, which is the end of
    // importarInstalacao.
    std::unique_ptr<TravaElovia3> trava_;
    QString base_;
    // Empty until the databases have been found and listed; every use of it comes after the
    // emplace in executar.
    std::optional<GuardaEmergencia> guarda_;
};

}  // namespace

int importarInstalacao(const PedidoImportacao& pedido) { return Importacao(pedido).executar(); }

}  // namespace painel::importacao
