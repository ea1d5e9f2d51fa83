#include "archive/motor_backup.h"

#include "archive/arquivo_provisorio.h"
#include "archive/deflate_blocos.h"
#include "archive/fonte_arquivo.h"
#include "archive/gravador_zip.h"
#include "archive/selecao.h"
#include "archive/status_zip.h"
#include "archive/verificacao_zip.h"
#include "platform/caminhos.h"
#include "platform/erro.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <unistd.h>

namespace painel::backup {
namespace {

// Pieces of 2 MiB: large enough that deflate loses nothing worth measuring at the joins, small
// enough that the pieces in flight stay a few dozen MiB whatever the files' sizes.
constexpr std::size_t TamanhoPedaco = std::size_t(2) << 20;

enum class Metodo { Indefinido, Armazenado, Deflate };

// A piece of one file on its way from the reader through a compressor to the writer; or, with
// `falha` set, the news that the file could not be read from here on.
struct Pedaco {
    std::size_t arquivo = 0;
    bool primeiro = false;
    bool ultimo = false;
    std::uint64_t tamanhoArquivo = 0;  // on the first piece
    std::vector<std::uint8_t> dados;
    std::vector<std::uint8_t> comprimido;
    std::uint32_t crc = 0;
    bool armazenado = false;
    std::unique_ptr<Erro> falha;
};

// The reader, the compressors and the writer meet here. The reader numbers the pieces; the
// writer takes them in that order, so the archive is the same whatever the threads do.
class Esteira {
public:
    Esteira(std::size_t arquivos, std::size_t maximoEmVoo) : metodos_(arquivos, Metodo::Indefinido), maximo_(maximoEmVoo) {}

    // Reader: waits for room. False when the run stops.
    bool entregar(std::unique_ptr<Pedaco> p) {
        std::unique_lock trava(m_);
        mudou_.wait(trava, [&] { return parar_ || emVoo_ < maximo_; });
        if (parar_)
            return false;
        ++emVoo_;
        fila_.emplace_back(lidos_++, std::move(p));
        mudou_.notify_all();
        return true;
    }
    void fimDaLeitura() {
        std::lock_guard trava(m_);
        leituraFeita_ = true;
        mudou_.notify_all();
    }

    // Compressor: the next piece to work on, or none when the run is over.
    std::pair<std::uint64_t, std::unique_ptr<Pedaco>> aComprimir() {
        std::unique_lock trava(m_);
        mudou_.wait(trava, [&] { return parar_ || !fila_.empty() || leituraFeita_; });
        if (parar_ || fila_.empty())
            return {0, nullptr};
        auto item = std::move(fila_.front());
        fila_.pop_front();
        return item;
    }
    // The method of a file, decided by its first piece; later pieces wait for it.
    void decidir(std::size_t arquivo, Metodo metodo) {
        std::lock_guard trava(m_);
        metodos_[arquivo] = metodo;
        mudou_.notify_all();
    }
    Metodo metodoDe(std::size_t arquivo) {
        std::unique_lock trava(m_);
        mudou_.wait(trava, [&] { return parar_ || metodos_[arquivo] != Metodo::Indefinido; });
        return metodos_[arquivo];
    }
    void pronto(std::uint64_t numero, std::unique_ptr<Pedaco> p) {
        std::lock_guard trava(m_);
        prontos_.emplace(numero, std::move(p));
        mudou_.notify_all();
    }

    // Writer: piece `numero`, or none after the last one.
    std::unique_ptr<Pedaco> paraGravar(std::uint64_t numero) {
        std::unique_lock trava(m_);
        mudou_.wait(trava, [&] { return parar_ || prontos_.count(numero) || (leituraFeita_ && numero == lidos_); });
        if (falha_)
            std::rethrow_exception(falha_);
        const auto achado = prontos_.find(numero);
        if (achado == prontos_.end())
            return nullptr;
        auto p = std::move(achado->second);
        prontos_.erase(achado);
        return p;
    }
    void gravado() {
        std::lock_guard trava(m_);
        --emVoo_;
        mudou_.notify_all();
    }

    void interromper(std::exception_ptr falha = nullptr) {
        std::lock_guard trava(m_);
        if (falha && !falha_)
            falha_ = falha;
        parar_ = true;
        mudou_.notify_all();
    }
    bool parado() {
        std::lock_guard trava(m_);
        return parar_;
    }

private:
    std::mutex m_;
    std::condition_variable mudou_;
    std::deque<std::pair<std::uint64_t, std::unique_ptr<Pedaco>>> fila_;
    std::map<std::uint64_t, std::unique_ptr<Pedaco>> prontos_;
    std::vector<Metodo> metodos_;
    std::size_t maximo_;
    std::size_t emVoo_ = 0;
    std::uint64_t lidos_ = 0;
    bool leituraFeita_ = false;
    bool parar_ = false;
    std::exception_ptr falha_;
};

void ler(Esteira& esteira, const std::vector<ArquivoSelecionado>& arquivos) {
    for (std::size_t i = 0; i < arquivos.size(); ++i) {
        std::unique_ptr<FonteArquivo> fonte;
        std::uint64_t lido = 0;
        bool primeiro = true;
        try {
            fonte = abrirFonte(arquivos[i].host, arquivos[i].logico);
            for (bool ultimo = false; !ultimo;) {
                auto p = std::make_unique<Pedaco>();
                p->arquivo = i;
                p->primeiro = primeiro;
                p->tamanhoArquivo = fonte->tamanho();
                p->dados.resize(std::size_t(std::min<std::uint64_t>(TamanhoPedaco, fonte->tamanho() - lido)));
                const std::size_t n = fonte->ler(p->dados.data(), p->dados.size());
                ultimo = n < p->dados.size() || lido + n >= fonte->tamanho();
                p->dados.resize(n);
                p->ultimo = ultimo;
                lido += n;
                primeiro = false;
                if (!esteira.entregar(std::move(p)))
                    return;
            }
        } catch (const Erro& e) {
            auto p = std::make_unique<Pedaco>();
            p->arquivo = i;
            p->falha = std::make_unique<Erro>(e);
            if (!esteira.entregar(std::move(p)))
                return;
        }
    }
    esteira.fimDaLeitura();
}

// Photos and archives do not shrink; a look at the start of a file spares compressing all of it
// to find that out. Only a start that does not shrink at all counts, so a file with a
// compressible start is always compressed.
bool amostraEncolhe(CompressorBlocos& compressor, const std::vector<std::uint8_t>& dados) {
    constexpr std::size_t Amostra = 64 << 10;
    if (dados.size() < 2 * Amostra)
        return true;  // small enough to compress and compare whole
    std::vector<std::uint8_t> comprimida;
    compressor.comprimir(dados.data(), Amostra, true, comprimida);
    return comprimida.size() < Amostra;
}

void comprimir(Esteira& esteira, int nivel) {
    CompressorBlocos compressor(nivel);
    for (;;) {
        auto [numero, p] = esteira.aComprimir();
        if (!p)
            return;
        if (!p->falha) {
            p->crc = crc32De(p->dados.data(), p->dados.size());
            Metodo metodo = p->primeiro ? (amostraEncolhe(compressor, p->dados) ? Metodo::Deflate : Metodo::Armazenado)
                                        : esteira.metodoDe(p->arquivo);
            if (metodo == Metodo::Deflate) {
                compressor.comprimir(p->dados.data(), p->dados.size(), p->ultimo, p->comprimido);
                // A file that does not shrink is stored; its first piece decides for it.
                if (p->primeiro && p->comprimido.size() >= p->dados.size())
                    metodo = Metodo::Armazenado;
            }
            if (p->primeiro && !p->ultimo)
                esteira.decidir(p->arquivo, metodo);
            p->armazenado = metodo == Metodo::Armazenado;
        }
        esteira.pronto(numero, std::move(p));
    }
}

class Execucao {
public:
    Execucao(const PedidoBackup& pedido, ResultadoBackup& resultado) : pedido_(pedido), resultado_(resultado) {}

    void executar() {
        avisar(acoes::Procurando, 0, pedido_.arquivo, 0, 0);
        const QString destino = caminhos::paraHost(pedido_.arquivo);
        Selecao selecao = selecionar(pedido_.padroes, destino);
        resultado_.falhas += selecao.falhas;
        arquivos_ = std::move(selecao.arquivos);
        if (arquivos_.empty())
            return;
        ArquivoProvisorio saida(destino);
        GravadorZip gravador(saida);
        gravarTudo(saida, gravador);
        if (resultado_.arquivos == 0)
            return;
        gravador.concluir(comentarioDasRaizes(pedido_.raizes));
        verificarZip([&] { return saida.abrirLeitura(); }, gravador.entradas(),
                     [&](int percentual) { avisar(acoes::Testando, 0, pedido_.arquivo, 0, percentual); });
        saida.confirmar();
        avisar(acoes::Testado, 0, pedido_.arquivo, 0, 100);
        resultado_.gravado = true;
    }

private:
    void avisar(int acao, std::size_t numero, const QString& arquivo, std::uint64_t tamanho, int percentual) {
        if (pedido_.progresso)
            pedido_.progresso(montarStatus(acao, int(numero), arquivo, int(arquivos_.size()), qint64(tamanho), percentual));
    }

    void gravarTudo(ArquivoProvisorio& saida, GravadorZip& gravador) {
        const unsigned threads =
            pedido_.threads > 0 ? unsigned(pedido_.threads) : std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
        Esteira esteira(arquivos_.size(), 2 * threads + 2);
        std::vector<std::thread> trabalhadores;
        const auto protegido = [&esteira](auto tarefa) {
            return [&esteira, tarefa] {
                try {
                    tarefa();
                } catch (...) {
                    esteira.interromper(std::current_exception());
                }
            };
        };
        // The threads are joined whatever happens below, before the pipeline goes away.
        struct Juntar {
            Esteira& esteira;
            std::vector<std::thread>& threads;
            ~Juntar() {
                esteira.interromper();
                for (auto& t : threads)
                    t.join();
            }
        } juntar{esteira, trabalhadores};
        trabalhadores.emplace_back(protegido([&] { ler(esteira, arquivos_); }));
        for (unsigned t = 0; t < threads; ++t)
            trabalhadores.emplace_back(protegido([&esteira, this] { comprimir(esteira, pedido_.nivel); }));

        std::uint32_t crc = 0;
        std::uint64_t tamanho = 0, previsto = 0;
        for (std::uint64_t numero = 0;; ++numero) {
            const std::unique_ptr<Pedaco> p = esteira.paraGravar(numero);
            if (!p)
                break;
            const ArquivoSelecionado& arquivo = arquivos_[p->arquivo];
            if (p->falha) {
                gravador.descartarEntrada();
                ++resultado_.omitidos;
                resultado_.falhas.append({p->falha->numero(), p->falha->descricao()});
                avisar(acoes::Erro, p->arquivo + 1, arquivo.logico, 0, 0);
            } else {
                if (p->primeiro) {
                    gravador.iniciarEntrada(arquivo.nomeZip, arquivo.modificado,
                                            p->armazenado ? GravadorZip::Armazenado : GravadorZip::Deflate,
                                            p->tamanhoArquivo);
                    crc = 0;
                    tamanho = 0;
                    previsto = p->tamanhoArquivo;
                }
                const auto& dados = p->armazenado ? p->dados : p->comprimido;
                gravador.gravarDados(dados.data(), dados.size());
                if (pedido_.aposGravar)
                    pedido_.aposGravar(saida.tamanho());
                crc = crc32Unido(crc, p->crc, p->dados.size());
                tamanho += p->dados.size();
                if (p->ultimo) {
                    gravador.concluirEntrada(crc, tamanho);
                    ++resultado_.arquivos;
                    avisar(acoes::Zipado, p->arquivo + 1, arquivo.logico, tamanho, 100);
                } else {
                    avisar(acoes::Zipando, p->arquivo + 1, arquivo.logico, previsto,
                           previsto ? int(tamanho * 100 / previsto) : 100);
                }
            }
            esteira.gravado();
        }
    }

    const PedidoBackup& pedido_;
    ResultadoBackup& resultado_;
    std::vector<ArquivoSelecionado> arquivos_;
};

}  // namespace

ResultadoBackup compactar(const PedidoBackup& pedido) {
    ResultadoBackup resultado;
    try {
        Execucao(pedido, resultado).executar();
    } catch (const Erro& e) {
        resultado.gravado = false;
        resultado.falhas.append({e.numero(), e.descricao()});
    } catch (const std::bad_alloc&) {
        resultado.gravado = false;
        resultado.falhas.append({7, QStringLiteral("Memória insuficiente")});
    } catch (const std::exception& e) {
        resultado.gravado = false;
        resultado.falhas.append({51, QStringLiteral("Erro interno: ") + QString::fromUtf8(e.what())});
    }
    return resultado;
}

}  // namespace painel::backup
