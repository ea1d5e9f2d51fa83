/*
 * Lists the schools in a zip archive from entry names only. Each name is mapped below the archived
 * installation folder by a MapaRestauracao built from the archive's comment, and escolaDaEntrada
 * takes the first folder of those paths that have E3BASICO second.
 */
#include "restore/escolas_do_arquivo.h"

#include "restore/mapa_restauracao.h"

#include <QFile>
#include <QSet>
#include <memory>
#include <zip.h>

namespace painel::backup {

QString escolaDaEntrada(const QString& naInstalacao) {
    const QStringList partes = naInstalacao.split(u'/');
    // Compared without case; "ESCOLA1/E3BASICO/" splits into three parts, its last empty, and
    // counts, while "ESCOLA1/E3BASICO" alone does not.
    if (partes.size() > 2 && partes[1].compare(QLatin1String("E3BASICO"), Qt::CaseInsensitive) == 0)
        return partes[0];
    return {};
}

QStringList escolasDoArquivo(const QString& arquivoHost) {
    int codigo = 0;
    // zip_discard closes the archive without writing anything back.
    const std::unique_ptr<zip_t, decltype(&zip_discard)> zip(
        zip_open(QFile::encodeName(arquivoHost).constData(), ZIP_RDONLY, &codigo), &zip_discard);
    if (!zip)
        return {};
    // where the entries would go does not matter here, only which are the installation's: any drive serves
    const MapaRestauracao mapa(raizesDoZip(zip.get()), {}, QStringLiteral("C:"));
    QSet<QString> escolas;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip.get(), 0); ++i)
        if (const char* nome = zip_get_name(zip.get(), zip_uint64_t(i), 0))
            if (const QString escola = escolaDaEntrada(mapa.naInstalacao(QString::fromUtf8(nome)).value_or(QString()));
                !escola.isEmpty())
                escolas.insert(escola);
    // The set keeps one of each name as spelled; the sort ignores case.
    QStringList lista = escolas.values();
    lista.sort(Qt::CaseInsensitive);
    return lista;
}

}  // namespace painel::backup
