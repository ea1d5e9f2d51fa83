#include "archive/motor_backup.h"

#include "archive/arquivo_provisorio.h"
#include "archive/deflate_blocos.h"
#include "archive/falha_sistema.h"
#include "archive/fonte_arquivo.h"
#include "archive/gravador_zip.h"
#include "archive/selecao.h"
#include "archive/status_zip.h"
#include "archive/verificacao_zip.h"
#include "platform/caminhos.h"
#include "platform/erro.h"
#include "platform/formato_access.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <condition_variable>
#include <fcntl.h>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <zip.h>

namespace painel::backup {
namespace {

// Pieces of 2 MiB: large enough that deflate loses nothing worth measuring at the joins, small
// enough that the pieces in flight stay a few dozen MiB whatever the files' sizes.
constexpr std::size_t TamanhoPedaco = std::size_t(2) << 20;

enum class Metodo { Indefinido, Armazenado, Deflate };

// A piece of one file on its way from the reader through a compressor to the writer, or news of
// the file for the writer.
struct Pedaco {
    enum Tipo {
        Dados,
        Falha,    // the file could not be read from here on: left out
        Refazer,  // what was read of the file is torn: the writer drops its entry, a new read follows
        Nada,     // nothing of the file now (left for a later attempt, or not to be archived)
    };
    Tipo tipo = Dados;
    std::size_t arquivo = 0;
    std::uint64_t leitura = 0;  // one number per read of a file, of which a file may have several
    bool primeiro = false;
    bool ultimo = false;
    bool bancoComoBytes = false;       // on the first piece: a damaged database, archived as it is
    bool bancoDoAccess = false;        // on the first piece: a database still in the old engine's format
    std::uint64_t tamanhoArquivo = 0;  // on the first piece
    unsigned modo = 0;                 // on the first piece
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
    explicit Esteira(std::size_t maximoEmVoo) : maximo_(maximoEmVoo) {}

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
    // The method of one read of a file, decided by its first piece; later pieces wait for it.
    void decidir(std::uint64_t leitura, Metodo metodo) {
        std::lock_guard trava(m_);
        metodos_[leitura] = metodo;
        mudou_.notify_all();
    }
    Metodo metodoDe(std::uint64_t leitura) {
        std::unique_lock trava(m_);
        mudou_.wait(trava, [&] { return parar_ || metodos_.count(leitura); });
        const auto achado = metodos_.find(leitura);
        // a run that stops never writes the piece
        return achado == metodos_.end() ? Metodo::Armazenado : achado->second;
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
    std::map<std::uint64_t, Metodo> metodos_;
    std::size_t maximo_;
    std::size_t emVoo_ = 0;
    std::uint64_t lidos_ = 0;
    bool leituraFeita_ = false;
    bool parar_ = false;
    std::exception_ptr falha_;
};

// Reads the files in order into the pipeline. A database held by another workstation is tried
// again once after all the others, so that a lock held for a while does not leave it out; a plain
// file that changes while it is read is read again once.
class Leitor {
public:
    // `doServidor`: the server's databases in one snapshot, in the order of their entries in
    // `arquivos`, copied into files in the folder `pastaCopias`.
    Leitor(Esteira& esteira, const std::vector<ArquivoSelecionado>& arquivos, int esperaBloqueioMs,
           std::vector<BancoDados>& doServidor, const QString& pastaCopias)
        : esteira_(esteira), arquivos_(arquivos), esperaBloqueioMs_(esperaBloqueioMs), comoBytes_(arquivos.size()),
          doServidor_(doServidor), pastaCopias_(pastaCopias) {}

    void executar() {
        std::vector<std::size_t> bloqueados;
        std::size_t doServidor = 0;
        for (std::size_t i = 0; i < arquivos_.size(); ++i) {
            const auto& diarioDe = arquivos_[i].diarioDe;
            // a journal goes in only beside a database archived as its bytes
            const bool continuar = arquivos_[i].noServidor        ? lerDoServidor(i, doServidor_.at(doServidor++))
                                   : diarioDe && !comoBytes_[*diarioDe] ? entregar(aviso(Pedaco::Nada, i))
                                                                        : ler(i, &bloqueados);
            if (!continuar)
                return;
        }
        for (const std::size_t i : bloqueados)
            if (!ler(i, nullptr))
                return;
        esteira_.fimDaLeitura();
    }

private:
    static std::unique_ptr<Pedaco> aviso(Pedaco::Tipo tipo, std::size_t arquivo) {
        auto p = std::make_unique<Pedaco>();
        p->tipo = tipo;
        p->arquivo = arquivo;
        return p;
    }
    bool entregar(std::unique_ptr<Pedaco> p) { return esteira_.entregar(std::move(p)); }

    // False when the run stops. What it raises stops the run: see compactar.
    bool lerDoServidor(std::size_t i, BancoDados& banco) {
        const std::unique_ptr<FonteArquivo> fonte = abrirFonteDoServidor(banco, pastaCopias_, arquivos_[i].logico);
        banco.fechar();  // its snapshot is spent: the server may forget it
        bool inteiro = false;
        return lerInteiro(i, *fonte, inteiro);
    }

    // False when the run stops. `bloqueados`: where a locked database goes for a later attempt;
    // none on the last attempt.
    bool ler(std::size_t i, std::vector<std::size_t>* bloqueados) {
        const ArquivoSelecionado& arquivo = arquivos_[i];
        try {
            for (int vez = 1;; ++vez) {
                const std::unique_ptr<FonteArquivo> fonte = abrirFonte(arquivo.host, arquivo.logico, esperaBloqueioMs_);
                comoBytes_[i] = fonte->bancoComoBytes();
                bool inteiro = false;
                if (!lerInteiro(i, *fonte, inteiro))
                    return false;
                if (inteiro)
                    return true;
                if (vez == 2)
                    throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Arquivo alterado durante o backup: ") + arquivo.logico);
                if (!entregar(aviso(Pedaco::Refazer, i)))
                    return false;
            }
        } catch (const Erro& e) {
            // a journal that SQLite rolled back when it opened the database is gone, and rightly
            if (arquivo.diarioDe && e.numero() == erros::CaminhoNaoEncontrado)
                return entregar(aviso(Pedaco::Nada, i));
            if (bloqueados && e.numero() == erros::BancoBloqueado) {
                bloqueados->push_back(i);
                return entregar(aviso(Pedaco::Nada, i));
            }
            auto p = aviso(Pedaco::Falha, i);
            p->falha = std::make_unique<Erro>(e);
            return entregar(std::move(p));
        }
    }

    // Every piece of one read of the file but the last, which is handed over only when the file
    // did not change while it was read (`inteiro`).
    bool lerInteiro(std::size_t i, FonteArquivo& fonte, bool& inteiro) {
        const std::uint64_t leitura = leituras_++;
        std::uint64_t lido = 0;
        for (bool primeiro = true;; primeiro = false) {
            auto p = aviso(Pedaco::Dados, i);
            p->leitura = leitura;
            p->primeiro = primeiro;
            p->tamanhoArquivo = fonte.tamanho();
            p->modo = fonte.modo();
            p->bancoComoBytes = fonte.bancoComoBytes();
            p->bancoDoAccess = fonte.bancoDoAccess();
            p->dados.resize(std::size_t(std::min<std::uint64_t>(TamanhoPedaco, fonte.tamanho() - lido)));
            const std::size_t n = fonte.ler(p->dados.data(), p->dados.size());
            p->ultimo = n < p->dados.size() || lido + n >= fonte.tamanho();
            p->dados.resize(n);
            lido += n;
            if (p->ultimo && fonte.mudou())
                return true;
            inteiro = p->ultimo;
            if (!entregar(std::move(p)))
                return false;
            if (inteiro)
                return true;
        }
    }

    Esteira& esteira_;
    const std::vector<ArquivoSelecionado>& arquivos_;
    int esperaBloqueioMs_;
    std::vector<bool> comoBytes_;
    std::vector<BancoDados>& doServidor_;
    const QString& pastaCopias_;
    std::uint64_t leituras_ = 0;
};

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
        if (p->tipo == Pedaco::Dados) {
            p->crc = crc32De(p->dados.data(), p->dados.size());
            Metodo metodo = p->primeiro ? (amostraEncolhe(compressor, p->dados) ? Metodo::Deflate : Metodo::Armazenado)
                                        : esteira.metodoDe(p->leitura);
            if (metodo == Metodo::Deflate) {
                compressor.comprimir(p->dados.data(), p->dados.size(), p->ultimo, p->comprimido);
                // A file that does not shrink is stored; its first piece decides for it.
                if (p->primeiro && p->comprimido.size() >= p->dados.size())
                    metodo = Metodo::Armazenado;
            }
            if (p->primeiro && !p->ultimo)
                esteira.decidir(p->leitura, metodo);
            p->armazenado = metodo == Metodo::Armazenado;
        }
        esteira.pronto(numero, std::move(p));
    }
}

// Archives hold pupils' personal data and the operators' code hashes: readable by their owner
// only, unless the archive they replace was shared with a group on purpose (its mode narrower than
// rw-r--r--, with the group's bits), which the new one keeps with its owner and group.
void restringirAcesso(ArquivoProvisorio& saida, const QString& destino) {
    struct stat anterior {};
    if (::lstat(QFile::encodeName(destino).constData(), &anterior) != 0 || !S_ISREG(anterior.st_mode))
        return;
    const unsigned modo = anterior.st_mode & 0777;
    const bool deGrupo = (modo & ~0644u) == 0 && modo != 0644 && (modo & 0070) != 0;
    if (deGrupo && saida.definirDono(anterior.st_uid, anterior.st_gid))
        saida.definirModo(modo);
}

// Written into the comment of an archive with files left out (a key the roots' reader ignores).
const QByteArray MarcaIncompleto = "COMPLETO=N\r\n";

// Whether the archive at `host` says it left files out.
bool incompleto(const QString& host) {
    int erro = 0;
    zip_t* zip = zip_open(QFile::encodeName(host).constData(), ZIP_RDONLY, &erro);
    if (!zip)
        return false;
    int tamanho = 0;
    const char* comentario = zip_get_archive_comment(zip, &tamanho, ZIP_FL_ENC_RAW);
    const bool marcado = comentario && QByteArray(comentario, tamanho).contains(MarcaIncompleto);
    zip_discard(zip);
    return marcado;
}

// "X.ZIP" -> "X.ANTERIOR.ZIP".
QString nomeDoAnterior(const QString& arquivo) {
    const QString extensao = QStringLiteral(".ZIP");
    return arquivo.endsWith(extensao, Qt::CaseInsensitive) ? arquivo.chopped(extensao.size()) + QStringLiteral(".ANTERIOR.ZIP")
                                                           : arquivo + QStringLiteral(".ANTERIOR");
}

// The archive at `destino` kept under the name of the one before it, while `destino` keeps its
// name: a second name by a link where the file system has them, a copy elsewhere.
void guardarAnterior(const QString& destino, const QString& anterior) {
    const QString provisorio = anterior + QStringLiteral(".~%1.tmp").arg(::getpid());
    if (::link(QFile::encodeName(destino).constData(), QFile::encodeName(provisorio).constData()) == 0) {
        if (::rename(QFile::encodeName(provisorio).constData(), QFile::encodeName(anterior).constData()) != 0) {
            const int codigo = errno;
            ::unlink(QFile::encodeName(provisorio).constData());
            lancarFalhaSistema(codigo, anterior);
        }
        sincronizarPasta(QFileInfo(anterior).absolutePath());
        return;
    }
    ArquivoProvisorio copia(anterior, 0600);
    restringirAcesso(copia, destino);
    copiarConteudo(destino, copia);
    copia.confirmar();
}

std::uint64_t livresEm(const QString& pasta) {
    struct statvfs info {};
    return ::statvfs(QFile::encodeName(pasta).constData(), &info) == 0 ? std::uint64_t(info.f_bavail) * info.f_frsize : 0;
}

class Execucao {
public:
    Execucao(const PedidoBackup& pedido, ResultadoBackup& resultado) : pedido_(pedido), resultado_(resultado) {}

    void executar() {
        avisar(acoes::Procurando, 0, pedido_.arquivo, 0, 0);
        const QString destino = caminhos::paraHost(pedido_.arquivo);
        Selecao selecao = selecionar(pedido_.padroes, destino, pedido_.servidor);
        resultado_.falhas += selecao.falhas;
        arquivos_ = std::move(selecao.arquivos);
        if (arquivos_.empty())
            return;
        abrirInstanteDoServidor(destino);
        std::optional<ArquivoProvisorio> saida;
        try {
            saida.emplace(destino, 0600);
            restringirAcesso(*saida, destino);
            GravadorZip gravador(*saida);
            gravarTudo(*saida, gravador);
            if (resultado_.arquivos == 0)
                return;
            gravador.concluir(comentarioDasRaizes(pedido_.raizes) + (resultado_.omitidos > 0 ? MarcaIncompleto : QByteArray()));
            verificarZip([&] { return saida->abrirLeitura(); }, gravador.entradas(),
                         [&](int percentual) { avisar(acoes::Testando, 0, pedido_.arquivo, 0, percentual); });
            // An archive with files left out never takes the place of a complete one alone; one
            // that replaces another incomplete one leaves the copy kept before it, the last complete.
            const QString anterior = nomeDoAnterior(pedido_.arquivo);
            if (resultado_.omitidos > 0 && QFileInfo(destino).isFile() && !incompleto(destino))
                guardarAnterior(destino, caminhos::paraHost(anterior));
            if (resultado_.omitidos > 0 && QFileInfo(caminhos::paraHost(anterior)).isFile())
                resultado_.anterior = anterior;
            saida->confirmar();
        } catch (const Erro& e) {
            if (e.numero() != erros::DiscoCheio)
                throw;
            const QString pasta = caminhos::pastaDe(pedido_.arquivo);
            resultado_.discoCheioEm = pasta;
            const std::uint64_t escrito = saida ? saida->tamanho() : 0;
            saida.reset();  // what the new archive held is free again
            throw Erro(e.numero(), QStringLiteral("Disco cheio em %1: %2 bytes livres; o arquivo novo tinha %3 bytes e "
                                                  "faltavam até %4 bytes a compactar")
                                       .arg(pasta)
                                       .arg(livresEm(QFileInfo(destino).absolutePath()))
                                       .arg(escrito)
                                       .arg(aCompactar_));
        }
        avisar(acoes::Testado, 0, pedido_.arquivo, 0, 100);
        resultado_.gravado = true;
    }

private:
    void avisar(int acao, std::size_t numero, const QString& arquivo, std::uint64_t tamanho, int percentual) {
        if (pedido_.progresso)
            pedido_.progresso(montarStatus(acao, int(numero), arquivo, int(arquivos_.size()), qint64(tamanho), percentual));
    }

    // The server's databases, all at one moment, before anything is read.
    void abrirInstanteDoServidor(const QString& destino) {
        QStringList caminhos;
        for (const ArquivoSelecionado& arquivo : arquivos_)
            if (arquivo.noServidor)
                caminhos << arquivo.logico;
        if (caminhos.isEmpty())
            return;
        doServidor_ = BancoDados::abrirNoMesmoInstante(*pedido_.servidor, caminhos);
        pastaCopias_.emplace(destino);
    }

    unsigned compressores() const {
        return pedido_.threads > 0 ? unsigned(pedido_.threads) : std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    }

    void iniciarThreads(Esteira& esteira, std::vector<std::thread>& trabalhadores) {
        const auto protegido = [&esteira](auto tarefa) {
            return [&esteira, tarefa] {
                try {
                    tarefa();
                } catch (...) {
                    esteira.interromper(std::current_exception());
                }
            };
        };
        const auto iniciar = [&](auto tarefa) {
            try {
                if (pedido_.antesDeIniciarThread)
                    pedido_.antesDeIniciarThread();
                trabalhadores.emplace_back(protegido(tarefa));
            } catch (const std::system_error&) {
                resultado_.inicializacaoFalhou = true;
                throw Erro(erros::ErroAcessoCaminho, QStringLiteral("Erro inicializando bibliotecas ZIP"));
            }
        };
        const QString pastaCopias = pastaCopias_ ? pastaCopias_->caminho() : QString();
        iniciar([&esteira, this, pastaCopias] {
            Leitor(esteira, arquivos_, pedido_.esperaBloqueioMs, doServidor_, pastaCopias).executar();
        });
        for (unsigned t = 0; t < compressores(); ++t)
            iniciar([&esteira, this] { comprimir(esteira, pedido_.nivel); });
    }

    void gravarTudo(ArquivoProvisorio& saida, GravadorZip& gravador) {
        for (const ArquivoSelecionado& arquivo : arquivos_)
            aCompactar_ += arquivo.tamanho;
        Esteira esteira(2 * compressores() + 2);
        std::vector<std::thread> trabalhadores;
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
        iniciarThreads(esteira, trabalhadores);

        std::uint32_t crc = 0;
        std::uint64_t tamanho = 0, previsto = 0;
        for (std::uint64_t numero = 0;; ++numero) {
            const std::unique_ptr<Pedaco> p = esteira.paraGravar(numero);
            if (!p)
                break;
            const ArquivoSelecionado& arquivo = arquivos_[p->arquivo];
            switch (p->tipo) {
            case Pedaco::Nada:
                break;
            case Pedaco::Refazer:
                gravador.descartarEntrada();
                break;
            case Pedaco::Falha:
                gravador.descartarEntrada();
                ++resultado_.omitidos;
                resultado_.falhas.append({p->falha->numero(), p->falha->descricao()});
                avisar(acoes::Erro, p->arquivo + 1, arquivo.logico, 0, 0);
                break;
            case Pedaco::Dados:
                if (p->primeiro && p->bancoComoBytes)
                    resultado_.falhas.append({erros::BancoNaoAbre,
                                              QStringLiteral("Banco de dados danificado, copiado como está: ") + arquivo.logico});
                if (p->primeiro && p->bancoDoAccess)
                    resultado_.falhas.append({erros::FormatoNaoReconhecido, mensagemBancoDoAccess(arquivo.logico)});
                if (p->primeiro) {
                    gravador.iniciarEntrada(arquivo.nomeZip, arquivo.modificado,
                                            p->armazenado ? GravadorZip::Armazenado : GravadorZip::Deflate,
                                            p->tamanhoArquivo, p->modo);
                    crc = 0;
                    tamanho = 0;
                    previsto = p->tamanhoArquivo;
                }
                const auto& dados = p->armazenado ? p->dados : p->comprimido;
                gravador.gravarDados(dados.data(), dados.size(), p->dados.size());
                if (pedido_.aposGravar)
                    pedido_.aposGravar(saida.tamanho());
                crc = crc32Unido(crc, p->crc, p->dados.size());
                tamanho += p->dados.size();
                if (p->ultimo) {
                    gravador.concluirEntrada(crc, tamanho);
                    ++resultado_.arquivos;
                    aCompactar_ -= std::min(aCompactar_, arquivo.tamanho);
                    avisar(acoes::Zipado, p->arquivo + 1, arquivo.logico, tamanho, 100);
                } else {
                    avisar(acoes::Zipando, p->arquivo + 1, arquivo.logico, previsto,
                           previsto ? int(tamanho * 100 / previsto) : 100);
                }
                break;
            }
            esteira.gravado();
        }
    }

    const PedidoBackup& pedido_;
    ResultadoBackup& resultado_;
    std::vector<ArquivoSelecionado> arquivos_;
    std::vector<BancoDados> doServidor_;  // the snapshot of the selected databases the server keeps
    std::optional<PastaProvisoria> pastaCopias_;  // where they are copied to be archived
    std::uint64_t aCompactar_ = 0;  // bytes of the files not yet in the archive, as listed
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
