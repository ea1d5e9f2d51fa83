// The logical path mapping. Input: a logical path (UTF-8). Properties: a path on a mapped drive
// or share maps into that drive's folder and never above it, and maps back to a logical path
// on the same drive; an unmapped drive or share raises error 76 and nothing else.
#include "apoio_fuzz.h"
#include "pasta_fuzz.h"
#include "platform/caminhos.h"
#include "platform/erro.h"

#include <QDir>

using namespace painel;

namespace {

struct Unidade {
    QString prefixo;  // as a logical path starts, upper case
    QString pasta;    // the host folder
};

const QList<Unidade>& unidades() {
    static const QList<Unidade> lista = [] {
        const QString raiz = fuzz::pastaTrabalho();
        // Folders that exist, with mixed letter case, so that the lookup of existing names runs too.
        for (const char* pasta : {"c/ELOVIA3/Escola1", "c/Elovia", "d/DADOS", "servidor/Backup"})
            QDir().mkpath(raiz + u'/' + QLatin1String(pasta));
        caminhos::definirUnidades(QStringLiteral("C=%1/c;D=%1/d;\\\\SERV\\DADOS=%1/servidor").arg(raiz));
        return QList<Unidade>{{QStringLiteral("C:"), raiz + QStringLiteral("/c")},
                              {QStringLiteral("D:"), raiz + QStringLiteral("/d")},
                              {QStringLiteral("\\\\SERV\\DADOS"), raiz + QStringLiteral("/servidor")}};
    }();
    return lista;
}

// The drive a logical path names, with '/' read as '\'; none for a host or relative path or an
// unmapped drive or share.
const Unidade* unidadeDe(const QString& logico, bool& mapeavel) {
    QString normal = logico;
    normal.replace(u'/', u'\\');
    mapeavel = false;
    if (logico.startsWith(u'/'))
        return nullptr;
    if (normal.startsWith(QLatin1String("\\\\"))) {
        mapeavel = true;
        const QStringList partes = normal.mid(2).split(u'\\');
        if (partes.size() < 2 || partes[0].isEmpty() || partes[1].isEmpty())
            return nullptr;
        const QString chave = QStringLiteral("\\\\") + partes[0].toUpper() + u'\\' + partes[1].toUpper();
        return chave == unidades()[2].prefixo ? &unidades()[2] : nullptr;
    }
    if (normal.size() >= 2 && normal[1] == u':' && normal[0].isLetter()) {
        mapeavel = true;
        const QString letra = normal.left(2).toUpper();
        for (const Unidade& u : unidades())
            if (u.prefixo == letra)
                return &u;
        return nullptr;
    }
    if (normal.startsWith(u'\\')) {
        mapeavel = true;
        return &unidades()[0];
    }
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const QString logico = QString::fromUtf8(fuzz::bytesDe(dados, tamanho));
    bool mapeavel = false;
    const Unidade* unidade = unidadeDe(logico, mapeavel);
    (void)caminhos::nomeDe(logico);
    (void)caminhos::pastaDe(logico);
    if (!mapeavel)
        return 0;  // host and relative paths are the host's own
    QString host;
    try {
        host = caminhos::paraHost(logico);
    } catch (const Erro& e) {
        EXIGIR(e.numero() == erros::CaminhoNaoEncontrado);
        EXIGIR(unidade == nullptr);
        return 0;
    }
    EXIGIR(unidade != nullptr);
    // Containment of the path as the file system reads it, "." and ".." resolved, not of its text.
    EXIGIR(QDir::cleanPath(host) == host || QDir::cleanPath(host) + u'/' == host);
    EXIGIR(host == unidade->pasta || host.startsWith(unidade->pasta + u'/'));
    const QString devolta = caminhos::paraLogico(host);
    EXIGIR(devolta.startsWith(unidade->prefixo + u'\\', Qt::CaseInsensitive) || devolta == unidade->prefixo + u'\\');
    return 0;
}
