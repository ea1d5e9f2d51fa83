#include "restore/escolas_do_arquivo.h"

#include <QFile>
#include <QSet>
#include <memory>
#include <zip.h>

namespace painel::backup {

QString escolaDaEntrada(const QString& nome) {
    const QStringList partes = nome.split(u'/');
    if (partes.size() > 2 && partes[0].compare(QLatin1String("ELOVIA3"), Qt::CaseInsensitive) == 0 &&
        partes[2].compare(QLatin1String("E3BASICO"), Qt::CaseInsensitive) == 0)
        return partes[1];
    return {};
}

QStringList escolasDoArquivo(const QString& arquivoHost) {
    int codigo = 0;
    const std::unique_ptr<zip_t, decltype(&zip_discard)> zip(
        zip_open(QFile::encodeName(arquivoHost).constData(), ZIP_RDONLY, &codigo), &zip_discard);
    if (!zip)
        return {};
    QSet<QString> escolas;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip.get(), 0); ++i)
        if (const char* nome = zip_get_name(zip.get(), zip_uint64_t(i), 0))
            if (const QString escola = escolaDaEntrada(QString::fromUtf8(nome)); !escola.isEmpty())
                escolas.insert(escola);
    QStringList lista = escolas.values();
    lista.sort(Qt::CaseInsensitive);
    return lista;
}

}  // namespace painel::backup
