/*
 * Verifies a finished archive by reading it back. A first libzip reader checks the central
 * directory against the expected entries. Then up to four threads, each with its own descriptor
 * and reader, take entries largest first and read all their data. Entries with recorded pieces are
 * inflated piece by piece by LeitorTrechos, and the others are read whole through libzip. A
 * failure raises Erro through recusar and sets a shared flag that stops the other threads after
 * their current entry. The error is rethrown on the calling thread.
 */
#include "archive/verificacao_zip.h"

#include "archive/deflate_blocos.h"
#include "platform/erro.h"

#include <QScopeGuard>
#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <future>
#include <libdeflate.h>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <zip.h>

namespace painel::backup {
namespace {

// Every rejection is one Erro with the ErroAcessoCaminho number and the reason after a fixed
// prefix.
[[noreturn]] void recusar(const QString& motivo) {
    throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Arquivo compactado com defeito: ") + motivo);
}

// Owns one archive opened read-only with libzip's consistency check. The constructor takes the
// descriptor, and on each failure path releases whatever holds it at that point before raising.
class Leitor {
public:
    explicit Leitor(int descritor) {
        // No FILE owns the descriptor yet, so it is closed directly.
        FILE* arquivo = ::fdopen(descritor, "rb");
        if (!arquivo) {
            ::close(descritor);
            recusar(QStringLiteral("não abre"));
        }
        zip_error_t erro;
        zip_error_init(&erro);
        // Offset 0 and length -1 cover the whole file. If the source cannot be made, the FILE is
        // still this code's to close.
        zip_source_t* fonte = zip_source_filep_create(arquivo, 0, -1, &erro);
        if (!fonte) {
            std::fclose(arquivo);
            recusar(QString::fromUtf8(zip_error_strerror(&erro)));
        }
        // A source that failed to open still belongs to the caller, so it is freed here. The
        // message is copied before zip_error_fini, which releases the error's text.
        zip_ = zip_open_from_source(fonte, ZIP_RDONLY | ZIP_CHECKCONS, &erro);
        if (!zip_) {
            zip_source_free(fonte);  // also closes the file
            const QString texto = QString::fromUtf8(zip_error_strerror(&erro));
            zip_error_fini(&erro);
            recusar(texto);
        }
        zip_error_fini(&erro);
    }
    // Discarding closes without writing anything back, as suits a read-only archive.
    ~Leitor() { zip_discard(zip_); }
    Leitor(const Leitor&) = delete;
    Leitor& operator=(const Leitor&) = delete;
    zip_t* get() const { return zip_; }

private:
    zip_t* zip_ = nullptr;
};

void conferirDiretorio(zip_t* zip, const std::vector<GravadorZip::Entrada>& esperadas) {
    // Extra or missing entries are refused before any entry is compared.
    if (zip_get_num_entries(zip, 0) != zip_int64_t(esperadas.size()))
        recusar(QStringLiteral("número de entradas"));
    for (std::size_t i = 0; i < esperadas.size(); ++i) {
        const GravadorZip::Entrada& e = esperadas[i];
        zip_stat_t st;
        // Entry i is compared with esperadas[i], so the order must match too. The name is compared
        // as raw bytes, and size, compressed size, CRC and method must all agree.
        if (zip_stat_index(zip, i, ZIP_FL_ENC_RAW, &st) != 0 || QByteArray(st.name) != e.nome || st.size != e.tamanho ||
            st.comp_size != e.comprimido || st.crc != e.crc || st.comp_method != e.metodo)
            recusar(QString::fromUtf8(e.nome));
    }
}

// Reads entry `i` to its end; libzip checks the CRC there.
void lerEntrada(zip_t* zip, std::size_t i, const GravadorZip::Entrada& e, std::vector<char>& memoria,
                std::atomic<std::uint64_t>& lidos) {
    zip_file_t* f = zip_fopen_index(zip, i, 0);
    if (!f)
        recusar(QString::fromUtf8(e.nome) + QStringLiteral(" (") + QString::fromUtf8(zip_strerror(zip)) + u')');
    std::uint64_t total = 0;
    zip_int64_t n = 0;
    // Bytes count both toward this entry's total and toward the shared progress counter.
    while ((n = zip_fread(f, memoria.data(), memoria.size())) > 0) {
        total += std::uint64_t(n);
        lidos += std::uint64_t(n);
    }
    // The error text is taken before zip_fclose frees the file handle.
    const QString erro = n < 0 ? QString::fromUtf8(zip_file_strerror(f)) : QString();
    zip_fclose(f);
    // A read that ends early without an error is caught by the size check.
    if (n < 0 || total != e.tamanho)
        recusar(QString::fromUtf8(e.nome) + QStringLiteral(" (") + erro + u')');
}

// The final empty stored block that closes a piece's open stream.
constexpr std::uint8_t BlocoFinalVazio[] = {0x01, 0x00, 0x00, 0xFF, 0xFF};

}  // namespace

std::vector<GravadorZip::Trecho> trechosDaEntrada(zip_t* zip, std::uint64_t i) {
    zip_stat_t st;
    zip_uint16_t tamanhoCampo = 0;
    // Entries that are not deflated, or that cannot be stat'ed, have no pieces, and neither do
    // those without the extra field.
    if (zip_stat_index(zip, i, ZIP_FL_ENC_RAW, &st) != 0 || st.comp_method != ZIP_CM_DEFLATE)
        return {};
    const zip_uint8_t* campo = zip_file_extra_field_get_by_id(zip, i, GravadorZip::CampoTrechos, 0, &tamanhoCampo, ZIP_FL_CENTRAL);
    return campo ? GravadorZip::trechosDoCampo(campo, tamanhoCampo, st.size, st.comp_size) : std::vector<GravadorZip::Trecho>{};
}

void LeitorTrechos::Liberar::operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }

// A failed allocation is reported as std::bad_alloc, so no object exists without a decompressor.
LeitorTrechos::LeitorTrechos() : descompressor_(libdeflate_alloc_decompressor()) {
    if (!descompressor_)
        throw std::bad_alloc();
}

LeitorTrechos::~LeitorTrechos() = default;

std::uint32_t LeitorTrechos::ler(zip_t* zip, std::uint64_t i, const GravadorZip::Entrada& e,
                                 const std::function<void(const std::uint8_t*, std::size_t)>& receber) {
    // Only deflated and stored entries can be read piece by piece.
    if (e.metodo != GravadorZip::Deflate && e.metodo != GravadorZip::Armazenado)
        recusar(QString::fromUtf8(e.nome));
    // ZIP_FL_COMPRESSED hands over the stored bytes as they are, so inflating and the CRC are done
    // here rather than by libzip.
    zip_file_t* f = zip_fopen_index(zip, i, ZIP_FL_COMPRESSED);
    if (!f)
        recusar(QString::fromUtf8(e.nome) + QStringLiteral(" (") + QString::fromUtf8(zip_strerror(zip)) + u')');
    // Closes the entry on every way out, including the throws from recusar.
    const auto fechar = qScopeGuard([&] { zip_fclose(f); });
    std::uint32_t crc = 0;
    for (std::size_t t = 0; t < e.trechos.size(); ++t) {
        const GravadorZip::Trecho& trecho = e.trechos[t];
        // Only a deflated piece followed by another is left open. The last piece carries its own
        // final block.
        const bool aberto = e.metodo == GravadorZip::Deflate && t + 1 < e.trechos.size();
        const std::size_t tamanho = std::size_t(trecho.comprimido);
        // For example, a 1000-byte piece that is not last gets a 1005-byte buffer, and its last
        // five bytes are filled with the closing block.
        lido_.resize(tamanho + (aberto ? sizeof BlocoFinalVazio : 0));
        std::size_t lidos = 0;
        // The loop stops on a short read or an error (n <= 0); both are caught by the size check
        // that follows.
        for (zip_int64_t n = 0; lidos < tamanho && (n = zip_fread(f, lido_.data() + lidos, tamanho - lidos)) > 0;)
            lidos += std::size_t(n);
        if (lidos != tamanho)
            recusar(QString::fromUtf8(e.nome) + QStringLiteral(" (fim inesperado)"));
        const std::vector<std::uint8_t>* dados = &lido_;
        if (e.metodo == GravadorZip::Armazenado) {
            // Stored bytes are passed on unchanged, so each piece's two sizes must be equal.
            if (trecho.comprimido != trecho.tamanho)
                recusar(QString::fromUtf8(e.nome));
        } else {
            if (aberto)
                std::copy(std::begin(BlocoFinalVazio), std::end(BlocoFinalVazio), lido_.end() - sizeof BlocoFinalVazio);
            dados_.resize(std::size_t(trecho.tamanho));
            std::size_t usados = 0, obtidos = 0;
            // The inflater must consume the whole buffer, appended block included, and produce
            // exactly the piece's size. Anything left over or missing is refused.
            if (libdeflate_deflate_decompress_ex(descompressor_.get(), lido_.data(), lido_.size(), dados_.data(),
                                                 dados_.size(), &usados, &obtidos) != LIBDEFLATE_SUCCESS ||
                usados != lido_.size() || obtidos != dados_.size())
                recusar(QString::fromUtf8(e.nome) + QStringLiteral(" (dados comprimidos)"));
            dados = &dados_;
        }
        // Folds this piece's CRC into the running one through crc32Unido, given the piece's
        // length.
        crc = crc32Unido(crc, libdeflate_crc32(0, dados->data(), dados->size()), dados->size());
        // The bytes live in a member buffer that the next piece reuses, so receber must copy
        // anything it keeps.
        receber(dados->data(), dados->size());
    }
    return crc;
}

void verificarZip(const std::function<int()>& abrirLeitura, const std::vector<GravadorZip::Entrada>& esperadas,
                  const std::function<void(int)>& progresso) {
    {
        // The block scope closes this reader before the worker threads open their own.
        const Leitor leitor(abrirLeitura());
        conferirDiretorio(leitor.get(), esperadas);
    }
    // The sum of the expected sizes is the base of the percent.
    std::uint64_t total = 0;
    for (const auto& e : esperadas)
        total += e.tamanho;
    // Largest first, so that a big database is not the one entry left reading at the end.
    std::vector<std::size_t> ordem(esperadas.size());
    for (std::size_t i = 0; i < ordem.size(); ++i)
        ordem[i] = i;
    // A stable sort keeps archive order among entries of equal size.
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](std::size_t a, std::size_t b) { return esperadas[a].tamanho > esperadas[b].tamanho; });
    std::atomic<std::size_t> proxima{0};
    std::atomic<std::uint64_t> lidos{0};
    std::atomic<bool> falhou{false};
    const auto trabalhar = [&] {
        try {
            const Leitor leitor(abrirLeitura());
            LeitorTrechos porTrechos;
            std::vector<char> memoria;  // for the entries read whole
            // Each atomic increment hands one index to exactly one thread. After a failure, the
            // other threads stop before taking their next entry.
            for (std::size_t n; !falhou && (n = proxima++) < ordem.size();) {
                const std::size_t i = ordem[n];
                const GravadorZip::Entrada& e = esperadas[i];
                // The pieces must add up to the entry's sizes before any of them is read.
                if (!e.trechos.empty()) {
                    std::uint64_t comprimido = 0, tamanho = 0;
                    for (const GravadorZip::Trecho& t : e.trechos) {
                        comprimido += t.comprimido;
                        tamanho += t.tamanho;
                    }
                    if (comprimido != e.comprimido || tamanho != e.tamanho)
                        recusar(QString::fromUtf8(e.nome));
                    // The callback only counts bytes for progress, and the returned CRC must equal
                    // the recorded one.
                    if (porTrechos.ler(leitor.get(), i, e, [&](const std::uint8_t*, std::size_t n) { lidos += n; }) != e.crc)
                        recusar(QString::fromUtf8(e.nome) + QStringLiteral(" (CRC)"));
                    continue;
                }
                // A 1 MiB buffer; only the first resize allocates.
                memoria.resize(1 << 20);
                lerEntrada(leitor.get(), i, esperadas[i], memoria, lidos);
            }
        } catch (...) {
            // The flag stops the other threads, and the rethrow stores the error in this thread's
            // future.
            falhou = true;
            throw;
        }
    };
    // hardware_concurrency may return 0, and the clamp then gives one thread.
    const unsigned quantos = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::future<void>> trabalhos;
    for (unsigned t = 0; t < quantos; ++t)
        trabalhos.push_back(std::async(std::launch::async, trabalhar));
    for (auto& t : trabalhos) {
        // Polls every 100 ms so progress is reported on the calling thread; for example, 50 of 200
        // MB read gives 25.
        while (t.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
            if (progresso && total > 0)
                progresso(int(lidos * 100 / total));
    }
    // Every thread has finished before any get(), so no thread is left using the locals captured
    // by reference.
    for (auto& t : trabalhos)
        t.get();  // the first failure, if any
    // Reached only when every thread succeeded.
    if (progresso)
        progresso(100);
}

}  // namespace painel::backup
