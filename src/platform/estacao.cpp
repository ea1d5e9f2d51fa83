/*
 * Finds the workstation's settings file and reads the drive map and the installation folder from
 * it, with environment variables taking precedence. Each function opens and reads the file again,
 * since nothing is cached here; caminhos keeps whichever map it received first.
 */
#include "platform/estacao.h"

#include "platform/ini.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace painel::estacao {

QString arquivoConfiguracao() {
    const QString escolhido = qEnvironmentVariable("ELOVIA_CONF");
    // Always a host path: the drive map is read from this file, so it cannot be reached through one.
    return escolhido.isEmpty() ? arquivoConfiguracaoDoSistema() : QFileInfo(escolhido).absoluteFilePath();
}

QString arquivoConfiguracaoDoSistema() { return QStringLiteral("/etc/elovia/painel.conf"); }

QString falhaDeLeitura() {
    const QString arquivo = arquivoConfiguracao();
    // ArquivoIni records a read error instead of raising it. A host path that starts with '/' goes
    // through paraHost without touching the drive map, which is itself read from this file.
    const QString erro = ArquivoIni(arquivo).erroDeLeitura();
    return erro.isEmpty() ? QString() : QStringLiteral("Não foi possível ler %1: %2.").arg(arquivo, erro);
}

QString unidadesDoArquivo() {
    QStringList itens;
    // pares keeps the file's order and drops repeated keys and comment keys; joining with '=' and
    // ';' rebuilds ELOVIA_UNIDADES' form.
    for (const auto& [unidade, pasta] : ArquivoIni(arquivoConfiguracao()).pares(QStringLiteral("UNIDADES")))
        itens << unidade + u'=' + pasta;
    return itens.join(u';');
}

QString mapaDeUnidades() {
    const QString ambiente = qEnvironmentVariable("ELOVIA_UNIDADES");
    // A variable that holds only blanks counts as unset.
    return ambiente.trimmed().isEmpty() ? unidadesDoArquivo() : ambiente;
}

QString programaDaInstalacao() {
    return LerIni(QStringLiteral("INSTALACAO"), QStringLiteral("Programa"), arquivoConfiguracao());
}

bool executavelDoPacote() {
    // Both sides are canonical, so a symbolic link to the command folder still matches; if that
    // folder is missing, the path is empty and the answer is false.
    const QString comandos = QFileInfo(QStringLiteral(PAINEL_PASTA_COMANDOS)).canonicalFilePath();
    return !comandos.isEmpty() && QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath() == comandos;
}

QString pastaDosProgramasDoPacote() { return QStringLiteral(PAINEL_PASTA_PROGRAMAS); }

QString pastaDosProgramas() {
    return executavelDoPacote() ? pastaDosProgramasDoPacote() : QCoreApplication::applicationDirPath();
}

}  // namespace painel::estacao
