#include "archive/selecao.h"

#include "archive/marcas_restauracao.h"
#include "platform/arquivos.h"
#include "platform/caminhos.h"
#include "platform/erro.h"
#include "platform/texto.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace painel::backup {
namespace {

const QString SufixoDiario = QStringLiteral("-journal");
const QStringList SufixosWal = {QStringLiteral("-wal"), QStringLiteral("-shm")};

// The database a name of `sufixos` belongs to, or "" when the name has none of them.
QString bancoDe(const QString& host, const QStringList& sufixos) {
    for (const QString& sufixo : sufixos)
        if (host.endsWith(sufixo, Qt::CaseInsensitive))
            return host.chopped(sufixo.size());
    return {};
}

// An archive of the backup folder: the weekday and date names, the transport names and the kept
// previous ones all end in ".ZIP"; a temporary one ends in ".ZIP.~xxxxxxxx.tmp".
bool ehArquivoCompactado(const QString& nome) {
    static const QRegularExpression provisorio(QStringLiteral("\\.ZIP\\.~[^.]*\\.tmp$"), QRegularExpression::CaseInsensitiveOption);
    return nome.endsWith(QLatin1String(".ZIP"), Qt::CaseInsensitive) || provisorio.match(nome).hasMatch();
}

// Each journal of a listed database moved right after it, marked with its index: the reader
// decides on the journal once it has read the database.
Selecao comDiariosAposBancos(Selecao selecao) {
    QSet<QString> listados;
    for (const ArquivoSelecionado& a : selecao.arquivos)
        listados.insert(a.host);
    QHash<QString, std::size_t> diarioDoBanco;
    QSet<std::size_t> diarios;
    for (std::size_t i = 0; i < selecao.arquivos.size(); ++i)
        if (const QString banco = bancoDe(selecao.arquivos[i].host, {SufixoDiario}); listados.contains(banco)) {
            diarioDoBanco.insert(banco, i);
            diarios.insert(i);
        }
    std::vector<ArquivoSelecionado> ordenados;
    for (std::size_t i = 0; i < selecao.arquivos.size(); ++i) {
        if (diarios.contains(i))
            continue;  // goes right after its database
        const auto diario = diarioDoBanco.constFind(selecao.arquivos[i].host);
        ordenados.push_back(std::move(selecao.arquivos[i]));
        if (diario != diarioDoBanco.constEnd()) {
            ordenados.push_back(std::move(selecao.arquivos[*diario]));
            ordenados.back().diarioDe = ordenados.size() - 2;
        }
    }
    selecao.arquivos = std::move(ordenados);
    return selecao;
}

// Raises Erro when the folder `pasta` (logical) cannot be listed whole, or when a folder on the way
// to it below its drive's own folder is a symbolic link: what a link planted in the installation
// points to is never archived. A folder that is not there is no failure: it holds nothing.
void exigirPastaPropria(const QString& pasta) {
    const QString raiz = pasta.size() >= 2 && pasta.at(1) == u':' ? caminhos::paraHost(pasta.left(2) + u'\\') : QString();
    const QString host = caminhos::paraHost(pasta);
    if (!raiz.isEmpty() && host.startsWith(raiz)) {
        QString caminho = raiz;
        for (const QString& nome : host.mid(raiz.size()).split(u'/', Qt::SkipEmptyParts)) {
            caminho += caminho.endsWith(u'/') ? nome : u'/' + nome;
            if (QFileInfo(caminho).isSymLink())
                throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Pasta com vínculo simbólico no caminho, não copiada"));
        }
    }
    if (QFileInfo(host).isDir() && !QFileInfo(host).isReadable())
        throw Erro(erros::PermissaoNegada, QStringLiteral("Permissão negada"));
}

// The same folder, also when one of the two paths leads there through a link.
bool mesmaPasta(const QString& a, const QString& b) {
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath() ||
           (!QFileInfo(a).canonicalFilePath().isEmpty() && QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath());
}

// The server's databases in one folder of the installation, by their schemas.
class BancosDoServidor {
public:
    BancosDoServidor(const std::optional<ServidorDaInstalacao>& servidor) : servidor_(servidor) {
        if (servidor_)
            for (const QString& caminho : bancosNoServidor(*servidor_))
                if (!marcadoPelaRestauracao(caminho))
                    esquemas_ << esquemaDoCaminho(servidor_->caminhoBase, caminho).value_or(QString());
    }

    // Names (in capitals) of the databases in logical folder `pasta` that `mascara` matches.
    QStringList naPasta(const QString& pasta, const QString& mascara) const {
        QStringList nomes;
        const std::optional<QString> esquemaDaPasta = servidor_ ? esquemaDoCaminho(servidor_->caminhoBase, pasta) : std::nullopt;
        if (!esquemaDaPasta)
            return nomes;
        const QString prefixo = *esquemaDaPasta + u'/';
        for (const QString& esquema : esquemas_)
            if (esquema.startsWith(prefixo) && !esquema.mid(prefixo.size()).contains(u'/') &&
                arquivos::combina(mascara, esquema.mid(prefixo.size())))
                nomes << esquema.mid(prefixo.size()).toUpper();
        return nomes;
    }
    bool guarda(const QString& logico) const {
        const std::optional<QString> esquema = servidor_ ? esquemaDoCaminho(servidor_->caminhoBase, logico) : std::nullopt;
        return esquema && esquemas_.contains(*esquema);
    }

private:
    const std::optional<ServidorDaInstalacao>& servidor_;
    QStringList esquemas_;
};

QString caminhoNaPasta(const QString& pastaLogica, const QString& nome) {
    return pastaLogica + (pastaLogica.endsWith(u'\\') ? QString() : QStringLiteral("\\")) + nome;
}

}  // namespace

bool ehDiarioDeBanco(const QString& nome) { return !bancoDe(nome, QStringList{SufixoDiario} + SufixosWal).isEmpty(); }

QString nomeNoArquivo(const QString& logico) {
    QString resto = logico;
    resto.replace(u'/', u'\\');
    if (resto.startsWith(QLatin1String("\\\\"))) {
        // \\server\share\rest: the share is the drive
        const qsizetype servidor = resto.indexOf(u'\\', 2);
        const qsizetype compartilhamento = servidor < 0 ? -1 : resto.indexOf(u'\\', servidor + 1);
        resto = compartilhamento < 0 ? QString() : resto.mid(compartilhamento + 1);
    } else if (resto.size() >= 2 && resto.at(1) == u':') {
        resto = resto.mid(2);
    }
    while (resto.startsWith(u'\\'))
        resto.remove(0, 1);
    return resto.replace(u'\\', u'/');
}

Selecao selecionar(const QStringList& padroes, const QString& arquivoHost,
                   const std::optional<ServidorDaInstalacao>& servidor) {
    const BancosDoServidor bancosDoServidor(servidor);
    Selecao selecao;
    const QString pastaDosArquivos = QFileInfo(arquivoHost).absolutePath();
    QSet<QString> vistos{arquivoHost};
    for (const QString& entrada : padroes) {
        const QString padrao = texto::aparar(entrada);
        if (padrao.isEmpty())
            continue;
        try {
            exigirPastaPropria(caminhos::pastaDe(padrao));
            const QString pasta = caminhos::paraHost(caminhos::pastaDe(padrao));
            const bool pastaDosBackups = mesmaPasta(pasta, pastaDosArquivos);
            const QString pastaLogica = caminhos::paraLogico(pasta);
            const QStringList noDisco = QFileInfo(pasta).isDir() ? arquivos::listar(padrao) : QStringList();
            const QStringList noServidor = bancosDoServidor.naPasta(caminhos::pastaDe(padrao), caminhos::nomeDe(padrao));
            std::vector<ArquivoSelecionado> daPasta;
            for (const QString& nome : noDisco) {
                const QString host = pasta + u'/' + nome;
                // the folder's logical path and the name as listed: a link is named as itself,
                // never as what it points to
                const QString logico = caminhoNaPasta(pastaLogica, nome);
                if (vistos.contains(host) || (pastaDosBackups && ehArquivoCompactado(nome)) || bancosDoServidor.guarda(logico))
                    continue;
                vistos.insert(host);
                const QFileInfo info(host);
                daPasta.push_back({logico, host, nomeNoArquivo(logico), info.lastModified(),
                                   std::uint64_t(std::max<qint64>(0, info.size())), std::nullopt});
            }
            for (const QString& nome : noServidor) {
                const QString host = pasta + u'/' + nome;
                if (vistos.contains(host))
                    continue;
                vistos.insert(host);
                const QString logico = caminhoNaPasta(pastaLogica, nome);
                daPasta.push_back({logico, host, nomeNoArquivo(logico), QDateTime::currentDateTime(), 0, std::nullopt, true});
            }
            std::sort(daPasta.begin(), daPasta.end(), [](const ArquivoSelecionado& a, const ArquivoSelecionado& b) {
                return a.logico.compare(b.logico, Qt::CaseInsensitive) < 0;
            });
            std::move(daPasta.begin(), daPasta.end(), std::back_inserter(selecao.arquivos));
        } catch (const Erro& e) {
            // a folder that is not there (no photos, no NOTALUNO) simply holds nothing
            if (e.numero() != erros::CaminhoNaoEncontrado)
                selecao.falhas.append({e.numero(), e.descricao() + QStringLiteral(": ") + padrao});
        }
    }
    std::erase_if(selecao.arquivos, [&](const ArquivoSelecionado& a) {
        const QString banco = bancoDe(a.host, SufixosWal);
        return !banco.isEmpty() && vistos.contains(banco);
    });
    return comDiariosAposBancos(std::move(selecao));
}

}  // namespace painel::backup
