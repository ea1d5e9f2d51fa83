// The archive reader that restore uses: the archive read back against its CRCs and planned.
// Input: the archive file's bytes. Properties: no crash and no hang whatever the bytes; an
// archive is planned or refused with painel::Erro, nothing else; every entry a plan accepts has a
// plain relative name (no "." or "..", no drive, not rooted) and a host path inside the drive's
// folder.
#include "apoio_fuzz.h"
#include "backup/restauracao.h"
#include "pasta_fuzz.h"
#include "platform/caminhos.h"
#include "platform/erro.h"

#include <QDir>

using namespace painel;
using namespace painel::backup;

namespace {

struct Unidade {
    QString pasta = fuzz::pastaTrabalho() + QStringLiteral("/c");
    QString arquivo = fuzz::pastaTrabalho() + QStringLiteral("/ENTRADA.ZIP");

    Unidade() {
        QDir().mkpath(pasta + QStringLiteral("/ELOVIA3/ESCOLA1"));
        caminhos::definirUnidades(QStringLiteral("C=") + pasta);
    }
};

const Unidade& unidade() {
    static const Unidade u;
    return u;
}

bool nomeSimplesRelativo(const QString& nome) {
    if (nome.startsWith(u'/') || nome.startsWith(u'\\') || nome.contains(u':'))
        return false;
    for (const QString& parte : QString(nome).replace(u'\\', u'/').split(u'/')) {
        // blanks around a name are dropped where the archive was made, so " .. " is ".." there
        QString semBrancos = parte;
        while (semBrancos.startsWith(u' '))
            semBrancos.remove(0, 1);
        while (semBrancos.endsWith(u' '))
            semBrancos.chop(1);
        if (semBrancos == QLatin1String("..") || semBrancos == QLatin1String("."))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const Unidade& u = unidade();
    fuzz::gravarArquivo(u.arquivo, fuzz::bytesDe(dados, tamanho));
    PedidoRestauracao pedido;
    pedido.arquivo = u.arquivo;
    PlanoRestauracao plano;
    try {
        plano = planejarRestauracao(pedido);
    } catch (const Erro&) {
        return 0;
    }
    EXIGIR(!plano.itens.empty());
    for (const ItemRestauracao& item : plano.itens) {
        EXIGIR(nomeSimplesRelativo(item.nome));
        EXIGIR(QDir::cleanPath(item.host) == item.host);
        EXIGIR(item.host.startsWith(u.pasta + u'/'));
    }
    return 0;
}
