#include "install/configuracao_estacao.h"

#include "install/falha_instalacao.h"
#include "platform/estacao.h"
#include "platform/gravacao.h"
#include "platform/texto.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace painel::instalacao {
namespace {

struct Unidade {
    QString chave;  // "C" or "\\SERVIDOR\C", as the settings file writes it
    QString pasta;
};

// A drive letter ("C", "c:") or a share prefix ("\\servidor\c"), in the form the drive map keys it.
QString chaveDeUnidade(const QString& texto) {
    QString chave = texto.trimmed().toUpper();
    if (chave.size() == 2 && chave[1] == u':')
        chave.chop(1);
    if (chave.size() == 1 && chave[0] >= u'A' && chave[0] <= u'Z')
        return chave;
    const QStringList partes = chave.startsWith(QStringLiteral("\\\\")) ? chave.mid(2).split(u'\\') : QStringList();
    return partes.size() == 2 && !partes[0].isEmpty() && !partes[1].isEmpty() ? chave : QString();
}

// systemd reads the folder between quotes, with % introducing its specifiers: a quote, a
// backslash or a control character in it cannot be written safely. The settings file is cp1252,
// so a letter outside it would come back as another folder.
bool pastaGravavel(const QString& pasta) {
    const bool caracteresSeguros = std::none_of(pasta.begin(), pasta.end(), [](QChar c) {
        return c == u'"' || c == u'\\' || c.category() == QChar::Other_Control;
    });
    return caracteresSeguros && texto::deCp1252(texto::paraCp1252(pasta)) == pasta;
}

QList<Unidade> unidadesValidas(const QString& mapa) {
    QList<Unidade> unidades;
    for (const QString& item : mapa.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype igual = item.indexOf(u'=');
        const QString chave = igual > 0 ? chaveDeUnidade(item.left(igual)) : QString();
        const QString pasta = item.mid(igual + 1).trimmed();
        if (chave.isEmpty())
            throw FalhaInstalacao(QStringLiteral("Unidade inválida em \"%1\": use uma letra (C=/srv/elovia/c) ou "
                                                 "\\\\servidor\\pasta=/mnt/servidor.").arg(item));
        if (!QDir::isAbsolutePath(pasta) || !pastaGravavel(pasta))
            throw FalhaInstalacao(QStringLiteral("A pasta da unidade %1 deve ser um caminho absoluto, sem aspas, barras "
                                                 "invertidas, caracteres de controle nem letras fora do Windows-1252: \"%2\".").arg(chave, pasta));
        if (std::any_of(unidades.begin(), unidades.end(), [&](const Unidade& u) { return u.chave == chave; }))
            throw FalhaInstalacao(QStringLiteral("A unidade %1 aparece duas vezes.").arg(chave));
        unidades.append({chave, QDir::cleanPath(pasta)});
    }
    if (unidades.isEmpty())
        throw FalhaInstalacao(QStringLiteral("Nenhuma unidade: indique ao menos C=PASTA."));
    return unidades;
}

bool programaNumaUnidade(const QString& programa, const QList<Unidade>& unidades) {
    const bool umaLinha = std::none_of(programa.begin(), programa.end(),
                                       [](QChar c) { return c.category() == QChar::Other_Control; });
    if (!umaLinha || texto::deCp1252(texto::paraCp1252(programa)) != programa)
        return false;
    const QString caminho = programa.toUpper();
    return std::any_of(unidades.begin(), unidades.end(), [&](const Unidade& u) {
        const QString raiz = u.chave.size() == 1 ? u.chave + QStringLiteral(":\\") : u.chave + u'\\';
        return caminho.startsWith(raiz) && caminho.size() > raiz.size();
    });
}

void gravar(const QString& caminho, const QByteArray& conteudo) {
    if (!QDir().mkpath(QFileInfo(caminho).path()))
        throw FalhaInstalacao(QStringLiteral("Não consegui criar a pasta de %1.").arg(caminho));
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() ||
        !arquivo.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther) ||
        !confirmarGravacao(arquivo))
        throw FalhaInstalacao(QStringLiteral("Não consegui gravar %1: %2").arg(caminho, arquivo.errorString()));
}

QByteArray textoConfiguracao(const QList<Unidade>& unidades, const QString& programa) {
    QStringList linhas{QStringLiteral("# Configuração desta estação, gravada por painel-instalar --configurar-estacao."),
                       QStringLiteral("# As pastas de cada unidade do ELOVIA neste micro:"),
                       QStringLiteral("[UNIDADES]")};
    for (const Unidade& u : unidades)
        linhas << u.chave + u'=' + u.pasta;
    linhas << QString() << QStringLiteral("# A pasta do programa da instalação, numa das unidades acima:")
           << QStringLiteral("[INSTALACAO]") << QStringLiteral("Programa=") + programa;
    return texto::paraCp1252(linhas.join(u'\n') + u'\n');
}

QByteArray textoPastasDoBackup(const QList<Unidade>& unidades) {
    QByteArray texto = "# Gravado por painel-instalar --configurar-estacao a partir de " +
                       estacao::arquivoConfiguracao().toUtf8() +
                       ":\n# as pastas das unidades, onde o backup noturno lê e grava.\n[Service]\n";
    // "-": a drive not mounted tonight must not stop the unit before painel-backup can say so.
    for (const Unidade& u : unidades)
        texto += "ReadWritePaths=\"-" + QString(u.pasta).replace(u'%', QStringLiteral("%%")).toUtf8() + "\"\n";
    return texto;
}

}  // namespace

QString arquivoPastasDoBackup() {
    const QString pasta = qEnvironmentVariable("ELOVIA_SYSTEMD", QStringLiteral("/etc/systemd/system"));
    return pasta + QStringLiteral("/elovia-backup.service.d/caminhos.conf");
}

void configurarEstacao(const ConfiguracaoEstacao& configuracao) {
    const QList<Unidade> unidades = unidadesValidas(configuracao.unidades);
    const QString programa = configuracao.programa.trimmed();
    if (!programaNumaUnidade(programa, unidades))
        throw FalhaInstalacao(QStringLiteral("A pasta do programa \"%1\" não está em nenhuma das unidades indicadas "
                                             "(por exemplo C:\\ELOVIA3).").arg(programa));
    gravar(estacao::arquivoConfiguracao(), textoConfiguracao(unidades, programa));
    gravar(arquivoPastasDoBackup(), textoPastasDoBackup(unidades));
}

}  // namespace painel::instalacao
