#include "install/configuracao_estacao.h"

#include "install/falha_instalacao.h"
#include "platform/estacao.h"
#include "platform/gravacao.h"
#include "platform/ini.h"
#include "platform/leitura.h"
#include "platform/texto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace painel::instalacao {
namespace {

struct Unidade {
    QString chave;  // "C" or "\\SERVIDOR\C", as the settings file writes it
    QString pasta;
};

// Survives the settings file, which is cp1252: a letter outside it would come back as another one.
bool cabeNoCp1252(const QString& texto) { return texto::deCp1252(texto::paraCp1252(texto)) == texto; }

bool temControle(const QString& texto) {
    return std::any_of(texto.begin(), texto.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// A drive letter ("C", "c:") or a share prefix ("\\servidor\c"), in the form the drive map keys it.
// A share's name is written as a key of the settings file: what would end the line, start a section
// or a comment there, or change in cp1252, is refused.
QString chaveDeUnidade(const QString& texto) {
    QString chave = texto.trimmed().toUpper();
    if (chave.size() == 2 && chave[1] == u':')
        chave.chop(1);
    if (chave.size() == 1 && chave[0] >= u'A' && chave[0] <= u'Z')
        return chave;
    const bool gravavel = !temControle(chave) && cabeNoCp1252(chave) &&
                          std::none_of(chave.begin(), chave.end(), [](QChar c) { return QStringView(u"[];=#").contains(c); });
    const QStringList partes = chave.startsWith(QStringLiteral("\\\\")) ? chave.mid(2).split(u'\\') : QStringList();
    return gravavel && partes.size() == 2 && !partes[0].isEmpty() && !partes[1].isEmpty() ? chave : QString();
}

// systemd reads the folder between quotes, with % introducing its specifiers: a quote, a
// backslash or a control character in it cannot be written safely. The settings file keeps only
// tamanhoMaximoValorIni characters of a value and drops blanks around it.
bool pastaGravavel(const QString& pasta) {
    const bool caracteresSeguros = std::none_of(pasta.begin(), pasta.end(), [](QChar c) { return c == u'"' || c == u'\\'; });
    return caracteresSeguros && !temControle(pasta) && cabeNoCp1252(pasta) && pasta.size() <= tamanhoMaximoValorIni &&
           pasta == pasta.trimmed();
}

// A drive folder becomes writable for the backup service (ReadWritePaths=): "/" would undo its
// protection of the system, and so would a folder of the system's own or one that holds them.
bool pastaDoSistema(const QString& pasta) {
    static const QStringList doSistema{
        QStringLiteral("/bin"),  QStringLiteral("/boot"),  QStringLiteral("/dev"),    QStringLiteral("/etc"),
        QStringLiteral("/lib"),  QStringLiteral("/lib32"), QStringLiteral("/lib64"),  QStringLiteral("/libx32"),
        QStringLiteral("/proc"), QStringLiteral("/sbin"),  QStringLiteral("/sys"),    QStringLiteral("/usr"),
        QStringLiteral("/var/lib/dpkg"), QStringLiteral("/var/lib/apt"), QStringLiteral("/var/lib/systemd")};
    // Below /run a drive may live (a USB disk under /run/media), but not on the folder itself.
    const QString run = QStringLiteral("/run");
    const auto dentroOuIgual = [](const QString& interna, const QString& externa) {
        return interna == externa || interna.startsWith(externa + u'/');
    };
    return pasta == u'/' || dentroOuIgual(run, pasta) || std::any_of(doSistema.begin(), doSistema.end(), [&](const QString& s) {
               return dentroOuIgual(pasta, s) || dentroOuIgual(s, pasta);
           });
}

QList<Unidade> unidadesValidas(const QString& mapa) {
    QList<Unidade> unidades;
    for (const QString& item : mapa.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype igual = item.indexOf(u'=');
        const QString chave = igual > 0 ? chaveDeUnidade(item.left(igual)) : QString();
        const QString escrita = item.mid(igual + 1).trimmed();
        const QString pasta = QDir::cleanPath(escrita);  // as the files will have it
        if (chave.isEmpty())
            throw FalhaInstalacao(QStringLiteral("Unidade inválida em \"%1\": use uma letra (C=/srv/elovia/c) ou "
                                                 "\\\\servidor\\pasta=/mnt/servidor.").arg(item));
        if (!QDir::isAbsolutePath(escrita) || !pastaGravavel(pasta))
            throw FalhaInstalacao(QStringLiteral("A pasta da unidade %1 deve ser um caminho absoluto de até %2 caracteres, "
                                                 "sem aspas, barras invertidas, caracteres de controle nem letras fora do "
                                                 "Windows-1252: \"%3\".").arg(chave, QString::number(tamanhoMaximoValorIni), escrita));
        if (pastaDoSistema(pasta))
            throw FalhaInstalacao(QStringLiteral("A pasta da unidade %1 não pode ser \"%2\": é uma pasta do sistema, que o "
                                                 "backup noturno não deve poder gravar.").arg(chave, escrita));
        if (std::any_of(unidades.begin(), unidades.end(), [&](const Unidade& u) { return u.chave == chave; }))
            throw FalhaInstalacao(QStringLiteral("A unidade %1 aparece duas vezes.").arg(chave));
        unidades.append({chave, pasta});
    }
    if (std::none_of(unidades.begin(), unidades.end(), [](const Unidade& u) { return u.chave == u'C'; }))
        throw FalhaInstalacao(QStringLiteral("Falta a unidade C: indique ao menos C=PASTA."));
    return unidades;
}

bool programaNumaUnidade(const QString& programa, const QList<Unidade>& unidades) {
    if (temControle(programa) || !cabeNoCp1252(programa) || programa.size() > tamanhoMaximoValorIni)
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
    // The settings file is not named here: this file is root's, read by systemd, and a path is no
    // comment's to carry.
    QByteArray texto = "# Gravado por painel-instalar --configurar-estacao a partir da configuração da estação:\n"
                       "# as pastas das unidades, onde o backup noturno lê e grava.\n[Service]\n";
    // "-": a drive not mounted tonight must not stop the unit before painel-backup can say so.
    for (const Unidade& u : unidades)
        texto += "ReadWritePaths=\"-" + QString(u.pasta).replace(u'%', QStringLiteral("%%")).toUtf8() + "\"\n";
    return texto;
}

// Puts the settings file back as it was before this run: its former bytes, or no file.
bool desfazer(const QString& caminho, const ArquivoLido& anterior) {
    if (!anterior.existe)
        return QFile::remove(caminho);
    try {
        gravar(caminho, anterior.conteudo);
        return true;
    } catch (const FalhaInstalacao&) {
        return false;
    }
}

}  // namespace

std::optional<QString> arquivoPastasDoBackup() {
    const QString pasta = qEnvironmentVariable("ELOVIA_SYSTEMD");
    if (!pasta.isEmpty())
        return pasta + QStringLiteral("/elovia-backup.service.d/caminhos.conf");
    // The unit runs painel-backup without ELOVIA_CONF: another settings file is not the one it reads.
    if (estacao::arquivoConfiguracao() != estacao::arquivoConfiguracaoDoSistema())
        return std::nullopt;
    return QStringLiteral("/etc/systemd/system/elovia-backup.service.d/caminhos.conf");
}

void configurarEstacao(const ConfiguracaoEstacao& configuracao) {
    const QString naoAlterada = QStringLiteral("\nA configuração da estação não foi alterada.");
    const QString arquivo = estacao::arquivoConfiguracao();
    QList<Unidade> unidades;
    ArquivoLido anterior;
    try {
        unidades = unidadesValidas(configuracao.unidades);
        const QString programa = configuracao.programa.trimmed();
        if (!programaNumaUnidade(programa, unidades))
            throw FalhaInstalacao(QStringLiteral("A pasta do programa \"%1\" não está em nenhuma das unidades indicadas "
                                                 "(por exemplo C:\\ELOVIA3).").arg(programa));
        anterior = lerArquivoComum(arquivo);
        if (!anterior.erro.isEmpty())
            throw FalhaInstalacao(QStringLiteral("Não foi possível ler %1: %2.").arg(arquivo, anterior.erro));
        gravar(arquivo, textoConfiguracao(unidades, programa));
    } catch (const FalhaInstalacao& falha) {
        throw FalhaInstalacao(falha.mensagem() + naoAlterada);
    }
    const auto pastasDoBackup = arquivoPastasDoBackup();
    if (!pastasDoBackup)
        return;
    try {
        gravar(*pastasDoBackup, textoPastasDoBackup(unidades));
    } catch (const FalhaInstalacao& falha) {
        if (desfazer(arquivo, anterior))
            throw FalhaInstalacao(falha.mensagem() + naoAlterada);
        throw FalhaInstalacao(falha.mensagem() + QStringLiteral("\n%1 já tinha a nova configuração e não foi possível "
                                                                 "pô-lo como estava: confira-o.").arg(arquivo));
    }
}

}  // namespace painel::instalacao
