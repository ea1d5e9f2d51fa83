#include "archive/verificacao_zip.h"

#include "platform/erro.h"

#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <future>
#include <mutex>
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

}  // namespace

void verificarZip(const std::function<int()>& abrirLeitura, const std::vector<GravadorZip::Entrada>& esperadas,
                  const std::function<void(int)>& progresso) {
    {
        const Leitor leitor(abrirLeitura());
        conferirDiretorio(leitor.get(), esperadas);
    }
    std::uint64_t total = 0;
    for (const auto& e : esperadas)
        total += e.tamanho;
    // Largest first, so that a big database is not the one entry left reading at the end.
    std::vector<std::size_t> ordem(esperadas.size());
    for (std::size_t i = 0; i < ordem.size(); ++i)
        ordem[i] = i;
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](std::size_t a, std::size_t b) { return esperadas[a].tamanho > esperadas[b].tamanho; });
    std::atomic<std::size_t> proxima{0};
    std::atomic<std::uint64_t> lidos{0};
    std::atomic<bool> falhou{false};
    const auto trabalhar = [&] {
        try {
            const Leitor leitor(abrirLeitura());
            std::vector<char> memoria(1 << 20);
            for (std::size_t n; !falhou && (n = proxima++) < ordem.size();)
                lerEntrada(leitor.get(), ordem[n], esperadas[ordem[n]], memoria, lidos);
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
    if (progresso)
        progresso(100);
}

}  // namespace painel::backup
