// The archive reader that restore uses: the archive read back against its CRCs and planned.
// Input: the archive file's bytes. Properties: no crash and no hang whatever the bytes; an
// archive is planned or refused with painel::Erro, nothing else; every entry a plan accepts has a
// plain relative name (no "." or "..", no drive, not rooted) and a host path inside the drive's
// folder, and the size it states is the number of bytes its entry gives when read again on its own.
#include "apoio_fuzz.h"
#include "pasta_fuzz.h"
#include "platform/caminhos.h"
#include "platform/erro.h"
#include "restore/restauracao.h"

#include <QDir>
#include <QFile>
#include <memory>
#include <zip.h>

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

// The entry's bytes counted by a reader of its own, or -1 when it cannot be read.
qint64 bytesDaEntrada(const QString& arquivo, std::uint64_t indice) {
    int erro = 0;
    const std::unique_ptr<zip_t, decltype(&zip_discard)> zip(zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &erro),
                                                             zip_discard);
    if (!zip)
        return -1;
    const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> entrada(zip_fopen_index(zip.get(), indice, 0), zip_fclose);
    if (!entrada)
        return -1;
    qint64 total = 0;
    char bloco[65536];
    for (zip_int64_t n; (n = zip_fread(entrada.get(), bloco, sizeof bloco)) != 0; total += n)
        if (n < 0)
            return -1;
    return total;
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
        EXIGIR(bytesDaEntrada(u.arquivo, item.indice) == qint64(item.tamanho));
    }
    return 0;
}
