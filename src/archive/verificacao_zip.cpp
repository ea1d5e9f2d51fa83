#include "archive/verificacao_zip.h"

#include "archive/deflate_blocos.h"
#include "platform/erro.h"

#include <QScopeGuard>
#include <QString>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <exception>
#include <future>
#include <libdeflate.h>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>
#include <zip.h>

namespace painel::backup {
namespace {

[[noreturn]] void recusar(const QString& motivo) {
    throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Arquivo compactado com defeito: ") + motivo);
}

class Leitor {
public:
    explicit Leitor(int descritor) {
        FILE* arquivo = ::fdopen(descritor, "rb");
        if (!arquivo) {
            ::close(descritor);
            recusar(QStringLiteral("não abre"));
        }
        zip_error_t erro;
        zip_error_init(&erro);
        zip_source_t* fonte = zip_source_filep_create(arquivo, 0, -1, &erro);
        if (!fonte) {
            std::fclose(arquivo);
            recusar(QString::fromUtf8(zip_error_strerror(&erro)));
        }
        zip_ = zip_open_from_source(fonte, ZIP_RDONLY | ZIP_CHECKCONS, &erro);
        if (!zip_) {
            zip_source_free(fonte);  // also closes the file
            const QString texto = QString::fromUtf8(zip_error_strerror(&erro));
            zip_error_fini(&erro);
            recusar(texto);
        }
        zip_error_fini(&erro);
    }
    ~Leitor() { zip_discard(zip_); }
    Leitor(const Leitor&) = delete;
    Leitor& operator=(const Leitor&) = delete;
    zip_t* get() const { return zip_; }

private:
    zip_t* zip_ = nullptr;
};

void conferirDiretorio(zip_t* zip, const std::vector<GravadorZip::Entrada>& esperadas) {
    if (zip_get_num_entries(zip, 0) != zip_int64_t(esperadas.size()))
        recusar(QStringLiteral("número de entradas"));
    for (std::size_t i = 0; i < esperadas.size(); ++i) {
        const GravadorZip::Entrada& e = esperadas[i];
        zip_stat_t st;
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
    while ((n = zip_fread(f, memoria.data(), memoria.size())) > 0) {
        total += std::uint64_t(n);
        lidos += std::uint64_t(n);
    }
    const QString erro = n < 0 ? QString::fromUtf8(zip_file_strerror(f)) : QString();
    zip_fclose(f);
    if (n < 0 || total != e.tamanho)
        recusar(QString::fromUtf8(e.nome) + QStringLiteral(" (") + erro + u')');
}

void lerEm(int descritor, std::uint64_t posicao, std::uint8_t* destino, std::size_t tamanho, const QByteArray& nome) {
    while (tamanho > 0) {
        const ssize_t n = ::pread(descritor, destino, tamanho, off_t(posicao));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            recusar(QString::fromUtf8(nome) + QStringLiteral(" (fim inesperado)"));
        destino += n;
        posicao += std::uint64_t(n);
        tamanho -= std::size_t(n);
    }
}

// Where the entry's data starts: after its local header, whose name and extra field have their
// own lengths (libzip has already checked the header against the central directory).
std::uint64_t inicioDosDados(int descritor, const GravadorZip::Entrada& e) {
    std::uint8_t cabecalho[30];
    lerEm(descritor, e.deslocamento, cabecalho, sizeof cabecalho, e.nome);
    const auto u16 = [&](int i) { return std::uint64_t(cabecalho[i] | (cabecalho[i + 1] << 8)); };
    if (u16(0) != 0x4b50 || u16(2) != 0x0403)
        recusar(QString::fromUtf8(e.nome) + QStringLiteral(" (cabeçalho local)"));
    return e.deslocamento + sizeof cabecalho + u16(26) + u16(28);
}

// A piece of an entry, as the writer handed it over, that one thread checks.
struct Parte {
    std::size_t entrada = 0;
    std::size_t trecho = 0;
    std::uint64_t posicao = 0;  // of its data in the archive
};

// The final empty stored block that closes a piece's open stream.
constexpr std::uint8_t BlocoFinalVazio[] = {0x01, 0x00, 0x00, 0xFF, 0xFF};

struct LiberarDescompressor {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// Checks pieces on their own: each is read, inflated and its CRC taken for the entry's. A piece
// that is not the last gets a final empty stored block after its open end, so that the inflater
// must use every byte of it: a block marked final inside it, or an end off the byte boundary where
// the next piece starts, fails. Taking the pieces apart changes nothing that a reader of the whole
// stream would see, since a piece that inflates alone refers back to nothing before it.
class ConferentePartes {
public:
    explicit ConferentePartes(int descritor) : descritor_(descritor), descompressor_(libdeflate_alloc_decompressor()) {
        if (!descompressor_) {
            ::close(descritor_);
            throw std::bad_alloc();
        }
    }
    ConferentePartes(const ConferentePartes&) = delete;
    ConferentePartes& operator=(const ConferentePartes&) = delete;
    ~ConferentePartes() { ::close(descritor_); }

    std::uint32_t crcDe(const GravadorZip::Entrada& e, const Parte& parte) {
        const GravadorZip::Trecho& t = e.trechos[parte.trecho];
        const bool aberto = e.metodo == GravadorZip::Deflate && parte.trecho + 1 < e.trechos.size();
        lido_.resize(std::size_t(t.comprimido) + (aberto ? sizeof BlocoFinalVazio : 0));
        lerEm(descritor_, parte.posicao, lido_.data(), std::size_t(t.comprimido), e.nome);
        if (e.metodo == GravadorZip::Armazenado) {
            if (t.comprimido != t.tamanho)
                recusar(QString::fromUtf8(e.nome));
            return libdeflate_crc32(0, lido_.data(), lido_.size());
        }
        if (aberto)
            std::copy(std::begin(BlocoFinalVazio), std::end(BlocoFinalVazio), lido_.end() - sizeof BlocoFinalVazio);
        dados_.resize(std::size_t(t.tamanho));
        std::size_t usados = 0, obtidos = 0;
        if (libdeflate_deflate_decompress_ex(descompressor_.get(), lido_.data(), lido_.size(), dados_.data(), dados_.size(),
                                             &usados, &obtidos) != LIBDEFLATE_SUCCESS ||
            usados != lido_.size() || obtidos != dados_.size())
            recusar(QString::fromUtf8(e.nome) + QStringLiteral(" (dados comprimidos)"));
        return libdeflate_crc32(0, dados_.data(), dados_.size());
    }

private:
    int descritor_;
    std::unique_ptr<libdeflate_decompressor, LiberarDescompressor> descompressor_;
    std::vector<std::uint8_t> lido_, dados_;
};

}  // namespace

void verificarZip(const std::function<int()>& abrirLeitura, const std::vector<GravadorZip::Entrada>& esperadas,
                  const std::function<void(int)>& progresso) {
    {
        const Leitor leitor(abrirLeitura());
        conferirDiretorio(leitor.get(), esperadas);
    }
    // The work: every piece of the entries whose pieces are known, and every other entry whole
    // (trecho npos), read through libzip.
    constexpr std::size_t Inteira = std::size_t(-1);
    std::vector<Parte> partes;
    std::vector<std::vector<std::uint32_t>> crcs(esperadas.size());
    std::uint64_t total = 0;
    {
        const int descritor = abrirLeitura();
        const auto fechar = qScopeGuard([&] { ::close(descritor); });
        for (std::size_t i = 0; i < esperadas.size(); ++i) {
            const GravadorZip::Entrada& e = esperadas[i];
            total += e.tamanho;
            if (e.trechos.empty()) {
                partes.push_back({i, Inteira, 0});
                continue;
            }
            crcs[i].resize(e.trechos.size());
            std::uint64_t posicao = inicioDosDados(descritor, e), comprimido = 0, tamanho = 0;
            for (std::size_t t = 0; t < e.trechos.size(); ++t) {
                partes.push_back({i, t, posicao});
                posicao += e.trechos[t].comprimido;
                comprimido += e.trechos[t].comprimido;
                tamanho += e.trechos[t].tamanho;
            }
            if (comprimido != e.comprimido || tamanho != e.tamanho)
                recusar(QString::fromUtf8(e.nome));
        }
    }
    const auto tamanhoDe = [&](const Parte& p) {
        return p.trecho == Inteira ? esperadas[p.entrada].tamanho : esperadas[p.entrada].trechos[p.trecho].tamanho;
    };
    // Largest first, so that a big entry read whole is not the one left reading at the end.
    std::stable_sort(partes.begin(), partes.end(), [&](const Parte& a, const Parte& b) { return tamanhoDe(a) > tamanhoDe(b); });
    std::atomic<std::size_t> proxima{0};
    std::atomic<std::uint64_t> lidos{0};
    std::atomic<bool> falhou{false};
    const auto trabalhar = [&] {
        try {
            ConferentePartes conferente(abrirLeitura());
            std::optional<Leitor> leitor;  // for the entries read whole
            std::vector<char> memoria;
            for (std::size_t n; !falhou && (n = proxima++) < partes.size();) {
                const Parte& p = partes[n];
                if (p.trecho != Inteira) {
                    crcs[p.entrada][p.trecho] = conferente.crcDe(esperadas[p.entrada], p);
                    lidos += tamanhoDe(p);
                    continue;
                }
                if (!leitor) {
                    leitor.emplace(abrirLeitura());
                    memoria.resize(1 << 20);
                }
                lerEntrada(leitor->get(), p.entrada, esperadas[p.entrada], memoria, lidos);
            }
        } catch (...) {
            falhou = true;
            throw;
        }
    };
    const unsigned quantos = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::future<void>> trabalhos;
    for (unsigned t = 0; t < quantos; ++t)
        trabalhos.push_back(std::async(std::launch::async, trabalhar));
    for (auto& t : trabalhos) {
        while (t.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
            if (progresso && total > 0)
                progresso(int(lidos * 100 / total));
    }
    for (auto& t : trabalhos)
        t.get();  // the first failure, if any
    for (std::size_t i = 0; i < esperadas.size(); ++i) {
        std::uint32_t crc = 0;
        for (std::size_t t = 0; t < crcs[i].size(); ++t)
            crc = crc32Unido(crc, crcs[i][t], esperadas[i].trechos[t].tamanho);
        if (!crcs[i].empty() && crc != esperadas[i].crc)
            recusar(QString::fromUtf8(esperadas[i].nome) + QStringLiteral(" (CRC)"));
    }
    if (progresso)
        progresso(100);
}

}  // namespace painel::backup
