/*
 * Checks an existing ZIP archive. The path becomes a host path and its readability is tested.
 * libzip then opens it with consistency checks to list each entry's name, method, CRC, sizes and
 * recorded pieces. verificarZip reads the data against that list and reports progress, and any
 * fault surfaces as Erro.
 */
#include "archive/conferencia_zip.h"

#include "archive/falha_sistema.h"
#include "archive/verificacao_zip.h"
#include "platform/caminhos.h"
#include "platform/erro.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <zip.h>

namespace painel::backup {

namespace {

// Deleter for unique_ptr: zip_discard closes a read-only archive without writing anything back.
struct FecharZip {
    void operator()(zip_t* z) const { zip_discard(z); }
};

// What the central directory says of each entry: what the data must then agree with. A deflated
// entry that records its pieces is read by them; any other entry is read whole.
std::vector<GravadorZip::Entrada> entradasDe(const QByteArray& host) {
    int erro = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency before it returns a handle.
    const std::unique_ptr<zip_t, FecharZip> zip(zip_open(host.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &erro));
    if (!zip) {
        zip_error_t e;
        // The code from zip_open becomes readable text through a temporary zip_error_t, released
        // before the throw.
        zip_error_init_with_code(&e, erro);
        const QString texto = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Arquivo compactado com defeito: ") + texto);
    }
    std::vector<GravadorZip::Entrada> entradas;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip.get(), 0); ++i) {
        zip_stat_t st;
        // ZIP_FL_ENC_RAW keeps names as their stored bytes, without converting their encoding.
        if (zip_stat_index(zip.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) != 0)
            throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Arquivo compactado com defeito: entrada %1").arg(i));
        GravadorZip::Entrada e;
        e.nome = QByteArray(st.name);
        e.metodo = GravadorZip::Metodo(st.comp_method);
        e.crc = st.crc;
        e.tamanho = st.size;
        e.comprimido = st.comp_size;
        e.trechos = trechosDaEntrada(zip.get(), zip_uint64_t(i));
        entradas.push_back(e);
    }
    return entradas;
}

}  // namespace

int conferirArquivoZip(const QString& caminho, const std::function<void(int)>& progresso) {
    const QByteArray host = QFile::encodeName(caminhos::paraHost(caminho));
    // access turns a missing or unreadable file into the matching errno error before libzip gets
    // the path.
    if (::access(host.constData(), R_OK) != 0)
        lancarFalhaSistema(errno, caminho);
    const std::vector<GravadorZip::Entrada> entradas = entradasDe(host);
    // The verifier receives a way to open new read-only descriptors of the archive instead of a
    // single shared one.
    verificarZip([&] { return ::open(host.constData(), O_RDONLY | O_CLOEXEC); }, entradas, progresso);
    return int(entradas.size());
}

}  // namespace painel::backup
