/*
 * Assembles the ELOVIA3 installation folder, either new or by filling the gaps of an existing one
 * in place. montar holds the list of files and the order they are made in, each through
 * PastaEmMontagem::criar. instalar runs it inside a provisional folder next to the destination and
 * renames that folder into place only at the end. completar runs it on the existing folder in a
 * mode that skips what is already there and gathers successes and failures instead of stopping.
 */
#include "install/instalador.h"

#include "access/transporte_dados.h"
#include "install/escola_demo.h"
#include "install/falha_instalacao.h"
#include "install/modelo_banco.h"
#include "install/pasta_em_montagem.h"
#include "install/transporte_demo.h"
#include "platform/caminhos.h"
#include "platform/texto.h"
#include "startup/instalacao.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace painel::instalacao {

namespace {

const QString Elovia3 = QStringLiteral("ELOVIA3");

// The rules find ELOVIA3 whatever its letter case, so any spelling of it counts as present.
QString instalacaoPresente(const QDir& destino) {
    // Hidden and system entries are listed too, and any kind of entry counts, including a file or
    // a link named elovia3; the first match is returned.
    for (const QFileInfo& item : destino.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        if (item.fileName().compare(Elovia3, Qt::CaseInsensitive) == 0)
            return item.absoluteFilePath();
    return {};
}

// True only for a real directory with no entries at all, hidden ones included. A link, even one to
// an empty folder, or a file counts as not empty, so instalar refuses it.
bool pastaVazia(const QString& caminho) {
    const QFileInfo info(caminho);
    return info.isDir() && !info.isSymLink() &&
           QDir(caminho).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// An entry of the folder by that name, whatever its letter case; a link counts, even one that
// leads nowhere: it is never written through.
bool entradaPresente(const PastaEmMontagem& pasta, const QString& relativo) {
    // exists() follows a link, so a link whose target is missing is caught by isSymLink instead.
    const QFileInfo info(caminhos::paraHost(pasta.logico(relativo)));
    return info.exists() || info.isSymLink();
}

// Every file of a new installation, each by its own step. `ausentes` makes only the files that
// the folder lacks and goes on past a file that cannot be made; an existing one is never touched.
Completada montar(const PastaEmMontagem& pasta, const OpcoesInstalacao& opcoes, bool ausentes = false) {
    // feito is filled only in the `ausentes` mode. In the other mode any failure leaves montar at
    // once, and instalar drops the empty result.
    Completada feito;
    const auto criar = [&](const QString& relativo, auto&& passo) {
        if (!ausentes) {
            pasta.criar(relativo, passo);
            return;
        }
        if (entradaPresente(pasta, relativo))
            return;
        // Only FalhaInstalacao is gathered; any other exception still stops montar.
        try {
            pasta.criar(relativo, passo);
            feito.feitos << relativo;
        } catch (const FalhaInstalacao& falha) {
            feito.falhas << falha.mensagem();
        }
    };
    const QString programa = nomeExecutavel(QStringLiteral("painel"));
    criar(programa, [&] { pasta.copiarPrograma(opcoes.pastaProgramas, programa, programa); });
    criar(QStringLiteral("E3BASICO"), [&] { pasta.criarPasta(QStringLiteral("E3BASICO")); });
    // The file records opcoes.chavePublica. completar leaves that empty, so the PAINEL.INI it
    // makes carries an empty key.
    criar(QStringLiteral("PAINEL.INI"), [&] {
        DadosInstalacao dados;
        dados.chavePublica = opcoes.chavePublica;
        dados.gravar(pasta.logico(QStringLiteral("PAINEL.INI")));
    });
    criar(ArquivoDadosTransporte, [&] {
        (opcoes.demo ? dadosTransporteDemo() : DadosTransporte()).gravar(pasta.logico(ArquivoDadosTransporte));
    });
    // Its presence makes the menu show the exit caption.
    criar(QStringLiteral("NORMAL.TXT"), [&] { texto::gravarLinhas(pasta.logico(QStringLiteral("NORMAL.TXT")), {}); });

    // Each embedded template, named first, is built into the file named second.
    const struct {
        const char* modelo;
        const char* arquivo;
    } bancos[] = {{"operacoes", "XMSDOS7.MDB"}, {"arquivo", "XARQUIVO.MDB"}, {"escolas", "ESCOLAS.MDB"}};
    for (const auto& banco : bancos) {
        const QString arquivo = QLatin1String(banco.arquivo);
        criar(arquivo, [&] { criarBanco(modeloEmbutido(QLatin1String(banco.modelo)), pasta.logico(arquivo)); });
    }

    // The demo school comes after the templates, since it copies tables out of XMSDOS7.MDB and
    // XARQUIVO.MDB and writes its entry into ESCOLAS.MDB. It is not wrapped in criar, and
    // completar never asks for it.
    if (opcoes.demo) {
        criarEscolaDemo(pasta, opcoes.pastaProgramas, opcoes.anoAtual);
        criarArquivosTransporteDemo(pasta);
    }
    return feito;
}

}  // namespace

QString nomeExecutavel(const QString& programa) {
#ifdef Q_OS_WIN
    return programa + QStringLiteral(".exe");
#else
    return programa;
#endif
}

Completada completar(const QString& pastaElovia3, const QString& pastaProgramas) {
    OpcoesInstalacao opcoes;
    opcoes.pastaProgramas = pastaProgramas;
    // The existing folder serves as both the host and the logical path, since nothing is renamed.
    // opcoes keeps its defaults, which means no demo school and no public key.
    return montar(PastaEmMontagem(pastaElovia3, pastaElovia3), opcoes, true);
}

QString instalar(const OpcoesInstalacao& opcoes) {
    const QString destinoMostrado = QDir::toNativeSeparators(opcoes.destino);
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(opcoes.destino))
        throw FalhaInstalacao(QStringLiteral("Não consegui criar a pasta de destino %1.").arg(destinoMostrado));
    const QDir destino(opcoes.destino);
    const QString definitiva = destino.absoluteFilePath(Elovia3);

    const QString presente = instalacaoPresente(destino);
    if (!presente.isEmpty() && !pastaVazia(presente))
        throw FalhaInstalacao(QStringLiteral("Já existe uma instalação em %1; nada foi alterado. "
                                             "Escolha outro destino ou remova essa pasta.")
                                  .arg(QDir::toNativeSeparators(presente)));

    // The provisional folder sits inside the destination itself, so the final rename stays within
    // one folder. Until setAutoRemove(false) below, leaving by an exception deletes it along with
    // everything built so far.
    QTemporaryDir provisoria(destino.absoluteFilePath(Elovia3 + QStringLiteral(".tmp-XXXXXX")));
    if (!provisoria.isValid())
        throw FalhaInstalacao(QStringLiteral("Não consegui criar uma pasta provisória em %1: %2.")
                                  .arg(destinoMostrado, provisoria.errorString()));
    // The provisional folder is private to its creator; the installation is shared by every
    // workstation.
    QFile::setPermissions(provisoria.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                 QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                 QFile::ExeOther);

    // Files are written under the provisional folder while their logical paths name the final one.
    montar(PastaEmMontagem(provisoria.path(), definitiva), opcoes);

    // An empty ELOVIA3 of any spelling is removed just before the rename, so the new folder takes
    // the exact name ELOVIA3.
    if (!presente.isEmpty() && !QDir().rmdir(presente))
        throw FalhaInstalacao(QStringLiteral("Não consegui remover a pasta vazia %1.").arg(QDir::toNativeSeparators(presente)));
    if (!QDir().rename(provisoria.path(), definitiva))
        throw FalhaInstalacao(QStringLiteral("Não consegui renomear %1 para %2.")
                                  .arg(QDir::toNativeSeparators(provisoria.path()), QDir::toNativeSeparators(definitiva)));
    // The folder now lives at definitiva, and the destructor must not try to remove anything at
    // the provisional path.
    provisoria.setAutoRemove(false);
    return definitiva;
}

}  // namespace painel::instalacao
