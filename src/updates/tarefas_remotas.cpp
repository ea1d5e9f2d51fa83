#include "updates/tarefas_remotas.h"

#include "platform/arquivos.h"
#include "platform/caminhos.h"
#include "platform/datas.h"
#include "platform/ini.h"
#include "platform/numeros.h"
#include "platform/plataforma.h"
#include "platform/texto.h"
#include "startup/estado.h"
#include "startup/passos.h"
#include "startup/trava_elovia3.h"
#include "updates/assinatura.h"
#include "updates/baixador.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace painel {

namespace {

const QString SecaoMaximo = QStringLiteral("MAXIMO_DE_DOWNLOADS");
const QString ChaveMaximo = QStringLiteral("MAX");
const QString ChaveArquivo = QStringLiteral("ARQUIVO");
// A signature is 64 bytes; an answer much longer than that is no signature.
constexpr qint64 LimiteAssinatura = 1024;
constexpr qint64 Megabyte = 1024 * 1024;
const QString& PrefixoDownload = PrefixoProvisorioElovia3;

// The highest version installed of each name, and its SHA-256: "versao sha256".
const QString SecaoVersoes = QStringLiteral("VERSOES");

// A settings key stands for the name: '=', ';', '[' and ']' cannot be part of one as they are.
QString chaveDaVersao(const QString& nome) {
    return QString::fromLatin1(QUrl::toPercentEncoding(nome.toLower(), " !#$&'()*+,-.@^_`{}~"));
}

// The task file's bytes: what this run read or last wrote there, to tell a list the vendor wrote
// meanwhile from this run's own outcomes.
QByteArray conteudoDe(const QString& logico) {
    QFile arquivo(caminhos::paraHost(logico));
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

// What a server sent, fit for one line of the log.
QString semControles(QString texto) {
    for (QChar& c : texto)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            c = u' ';
    return texto;
}

// The longest file name Linux takes, in bytes, for a folder that does not tell its own.
constexpr long BytesPorNomePadrao = 255;

QString secaoTarefa(int numero) {
    return QStringLiteral("ARQUIVO_") + QStringLiteral("%1").arg(numero, 2, 10, QLatin1Char('0'));
}

// A listed name may only name a file directly inside ELOVIA3.
QString nomeRecusado(const QString& nome) {
    if (texto::aparar(nome).isEmpty())
        return QStringLiteral("nome vazio");
    // The rule for a folder name directly inside ELOVIA3 is the rule for a file name there.
    try {
        pastaDaEscola(nome);
    } catch (const Erro&) {
        return QStringLiteral("nome que sai da pasta ELOVIA3");
    }
    return {};
}

// The previous version of an installed file keeps its content under "X" + its name.
QString versaoAnterior(const QString& pasta, const QString& nome) { return pasta + QStringLiteral("\\X") + nome; }

// Why a file cannot be installed under `destinoHost` with its previous version under
// `anteriorHost`, in bytes as the folder counts them; empty when both names fit. Refused even with
// no file installed yet: installed without room for its previous version, it could never be
// updated again.
QString nomeQueNaoCabe(const QString& destinoHost, const QString& anteriorHost) {
    const QFileInfo destino(destinoHost);
    const long limite = ::pathconf(QFile::encodeName(destino.absolutePath()).constData(), _PC_NAME_MAX);
    const long bytesPorNome = limite > 0 ? limite : BytesPorNomePadrao;
    const qsizetype bytes = QFile::encodeName(destino.fileName()).size();
    if (bytes > bytesPorNome)
        return QStringLiteral("nome de %1 bytes, mais do que os %2 que a pasta aceita").arg(bytes).arg(bytesPorNome);
    const qsizetype bytesAnterior = QFile::encodeName(QFileInfo(anteriorHost).fileName()).size();
    if (bytesAnterior > bytesPorNome)
        return QStringLiteral("a versão anterior (X + nome) teria %1 bytes, mais do que os %2 que a pasta aceita")
            .arg(bytesAnterior)
            .arg(bytesPorNome);
    return {};
}

}  // namespace

TarefasRemotas::TarefasRemotas(Estado& estado, Plataforma& plataforma, Baixador& baixador,
                               AcompanhamentoTarefas* acompanhamento)
    : estado_(estado), plataforma_(plataforma), baixador_(baixador), acompanhamento_(acompanhamento) {}

void TarefasRemotas::CHECAR_TAREFAS() {
    QString arquivoIni;
    if (!passo([&] { arquivoIni = estado_.pastaInstalacao(estado_.ConfigInicio[14]) + estado_.Instalacao.arquivoTarefas; }))
        return;
    // Most activations find nothing to do: ELOVIA3 is not locked for them.
    if (inteiroLimitado(valorNumerico(LerIni(SecaoMaximo, ChaveMaximo, arquivoIni))) <= 0)
        return;
    pararLista_.reset();
    // The files go into ELOVIA3, which every workstation (of every school) shares: two lists at
    // once would each take the other's new file for the previous version and write their outcomes
    // over each other. The second one leaves its list for the next start; the list is read again
    // once ELOVIA3 is this one's.
    const QString pastaHost = caminhos::paraHost(estado_.CaminhoBase + QStringLiteral("ELOVIA3"));
    TravaElovia3::Tentativa tentativa = TravaElovia3::obter(pastaHost);
    if (!tentativa.trava) {
        registrar(tentativa.ocupada
                      ? QStringLiteral("tarefas remotas: outra estação está atualizando ELOVIA3; a lista de %1 fica para depois")
                            .arg(arquivoIni)
                      : QStringLiteral("tarefas remotas: %1; a lista de %2 fica para depois").arg(tentativa.erro, arquivoIni));
        return;
    }
    trava_ = std::move(tentativa.trava);
    const auto soltar = qScopeGuard([this] { trava_.reset(); });
    // The list as it is now that ELOVIA3 is this run's: what the run does and writes back.
    const int listadas = inteiroLimitado(valorNumerico(LerIni(SecaoMaximo, ChaveMaximo, arquivoIni)));
    if (listadas <= 0)
        return;
    if (listadas > MaximoTarefas)
        registrar(QStringLiteral("tarefas remotas: %1 tarefas listadas, só as primeiras %2 foram feitas")
                      .arg(listadas)
                      .arg(MaximoTarefas));
    const int total = std::min(listadas, MaximoTarefas);
    QStringList nomes;
    for (int numero = 1; numero <= total; ++numero)
        nomes << LerIni(secaoTarefa(numero), ChaveArquivo, arquivoIni);
    conteudoDaLista_ = conteudoDe(arquivoIni);

    QString interrupcao;  // why the list stopped before its end
    {
        const Ampulheta ampulheta(plataforma_);
        const auto fim = qScopeGuard([this] {
            if (acompanhamento_)
                acompanhamento_->fim();
        });
        for (int numero = 1; numero <= total && interrupcao.isEmpty(); ++numero) {
            if (acompanhamento_)
                acompanhamento_->arquivo(numero, total, nomes[numero - 1]);
            if (!trava_->renovar()) {
                interrupcao = QStringLiteral("a trava de ELOVIA3 passou a outro processo");
                break;
            }
            const bool escrito = AtualizarApp(nomes[numero - 1], numero, arquivoIni);
            if (pararLista_)
                interrupcao = pararLista_->isEmpty() ? QStringLiteral("lista interrompida") : *pararLista_;
            else if (!escrito)
                interrupcao = QStringLiteral("a lista mudou durante a atualização");
        }
    }
    // A list the vendor wrote while this one ran is the next run's: it is not marked done.
    if (!interrupcao.isEmpty() || conteudoDe(arquivoIni) != conteudoDaLista_) {
        registrar(QStringLiteral("tarefas remotas: %1 (%2); a lista fica para a próxima vez")
                      .arg(arquivoIni, interrupcao.isEmpty() ? QStringLiteral("mudou durante a atualização") : interrupcao));
        return;
    }

    // A task file that cannot be written keeps its count: the list runs again next time.
    const QString feito = QStringLiteral("0  FEITO EM:") + datas::dataGeral(plataforma_.agora());
    if (!GravarIni(SecaoMaximo, ChaveMaximo, feito, arquivoIni))
        registrar(QStringLiteral("tarefas remotas: não foi possível gravar %1").arg(arquivoIni));
}

bool TarefasRemotas::AtualizarApp(const QString& nome, int numero, const QString& arquivoIni) {
    QString falha;
    try {
        falha = instalar(nome);
    } catch (const Erro& erro) {
        falha = erro.descricao();
    }
    const QString app = texto::aparar(nome.toLower());
    // The address in a reason, ours or the network library's, may hold a user name and password.
    const QString credenciais = QUrl(estado_.Instalacao.enderecoDownload).userInfo();
    if (!credenciais.isEmpty())
        falha.replace(credenciais + u'@', QString());
    if (!falha.isEmpty())
        registrar(QStringLiteral("tarefa remota %1 '%2' não instalada: %3")
                      .arg(secaoTarefa(numero), semControles(app), semControles(falha)));
    if (pararLista_)
        return false;  // the task stays as listed, for the next run
    // The vendor may have written a new list meanwhile: none of it is overwritten.
    if (conteudoDe(arquivoIni) != conteudoDaLista_)
        return false;
    const QString resultado = app + (falha.isEmpty() ? QStringLiteral(" -- ok") : QStringLiteral(" -- nao"));
    if (!GravarIni(secaoTarefa(numero), ChaveArquivo, resultado, arquivoIni))
        registrar(QStringLiteral("tarefa remota %1: não foi possível gravar o resultado em %2")
                      .arg(secaoTarefa(numero), arquivoIni));
    conteudoDaLista_ = conteudoDe(arquivoIni);
    return true;
}

QString TarefasRemotas::instalar(const QString& nome) {
    if (const QString recusa = nomeRecusado(nome); !recusa.isEmpty())
        return recusa;
    const QString& textoChave = estado_.Instalacao.chavePublica;
    const auto chaves = assinatura::chavesDeTexto(textoChave);
    if (!chaves)
        return textoChave.isEmpty() ? QStringLiteral("nenhuma chave pública em PAINEL.INI")
                                    : QStringLiteral("chave pública de PAINEL.INI inválida");

    const QString pasta = estado_.CaminhoBase + QStringLiteral("ELOVIA3");
    ArquivoDestino = pasta + u'\\' + nome;
    // Encoded so that '?', '#' or '%' in a name stay part of the file name.
    UrlDownload = estado_.Instalacao.enderecoDownload + QString::fromLatin1(QUrl::toPercentEncoding(nome.toLower()));
    if (const QString recusa =
            nomeQueNaoCabe(caminhos::paraHost(ArquivoDestino), caminhos::paraHost(versaoAnterior(pasta, nome)));
        !recusa.isEmpty())
        return recusa;
    if (arquivos::existePasta(ArquivoDestino))
        return QStringLiteral("o nome é de uma pasta");

    // The signed record first: a file without one costs no download.
    QBuffer assinado;
    assinado.open(QIODevice::WriteOnly);
    const ResultadoDownload sig = baixador_.baixar(UrlDownload + QStringLiteral(".sig"), assinado, LimiteAssinatura, {});
    if (sig.pararLista)
        pararLista_ = sig.falha;
    if (!sig.completo)
        return QStringLiteral("assinatura %1.sig não obtida: %2").arg(UrlDownload, sig.falha);
    const assinatura::Verificacao verificacao = assinatura::verificarRegistro(assinado.data(), *chaves);
    if (!verificacao.registro)
        return verificacao.falha;
    const assinatura::Registro& registro = *verificacao.registro;
    if (registro.nome != nome.toLower())
        return QStringLiteral("a assinatura é de outro arquivo (%1)").arg(registro.nome);
    if (registro.validade < plataforma_.agora().date())
        return QStringLiteral("assinatura vencida em %1").arg(registro.validade.toString(QStringLiteral("dd/MM/yyyy")));
    const std::optional<VersaoInstalada> instalada = versaoInstalada(nome);
    if (!instalada)
        return QStringLiteral("o registro das versões instaladas (%1) está ilegível").arg(arquivoDeVersoes());
    if (registro.versao < instalada->versao)
        return QStringLiteral("a versão %1 é anterior à instalada (%2)").arg(registro.versao).arg(instalada->versao);
    if (registro.versao == instalada->versao && instalada->versao > 0) {
        if (registro.sha256 != instalada->sha256)
            return QStringLiteral("a versão %1 já foi instalada com outro conteúdo").arg(registro.versao);
        if (sha256DoInstalado() == registro.sha256)
            return {};  // this very file is installed already
        // otherwise the installed file was changed or put back since: the same version goes in again
    }
    if (registro.tamanho > qint64(estado_.Instalacao.limiteDownloadMB) * Megabyte)
        return QStringLiteral("%1 bytes, maior que o limite de %2 MB").arg(registro.tamanho).arg(estado_.Instalacao.limiteDownloadMB);

    QTemporaryFile baixado(caminhos::paraHost(pasta) + u'/' + PrefixoDownload + QStringLiteral("XXXXXX"));
    if (!baixado.open())
        return QStringLiteral("não foi possível criar o arquivo provisório em ELOVIA3: %1").arg(baixado.errorString());
    // A long download keeps ELOVIA3's lock fresh, or another workstation would take it as forgotten.
    const ProgressoDownload progresso = [this](qint64 recebidos, qint64 total) {
        trava_->renovar();
        if (acompanhamento_)
            acompanhamento_->bytes(recebidos, total);
    };
    const ResultadoDownload arquivo = baixador_.baixar(UrlDownload, baixado, registro.tamanho, progresso);
    if (arquivo.pararLista)
        pararLista_ = arquivo.falha;
    if (!arquivo.completo)
        return QStringLiteral("download de %1 falhou: %2").arg(UrlDownload, arquivo.falha);
    if (!baixado.flush() || !baixado.seek(0))
        return QStringLiteral("falha ao gravar o arquivo provisório: %1").arg(baixado.errorString());
    if (baixado.size() != registro.tamanho || assinatura::sha256De(baixado) != registro.sha256)
        return QStringLiteral("o arquivo baixado não é o que a assinatura descreve");
    if (const QString falha = substituir(baixado, nome); !falha.isEmpty())
        return falha;
    registrarInstalacao(nome, registro);
    return {};
}

std::optional<TarefasRemotas::VersaoInstalada> TarefasRemotas::versaoInstalada(const QString& nome) const {
    const QString host = caminhos::paraHost(arquivoDeVersoes());
    if (QFileInfo::exists(host) && !QFileInfo(host).isReadable())
        return std::nullopt;
    const QString texto = LerIni(SecaoVersoes, chaveDaVersao(nome), arquivoDeVersoes());
    if (texto.isEmpty())
        return VersaoInstalada{};
    // An entry that does not read as one is no licence to install any version.
    const QStringList partes = texto.split(u' ', Qt::SkipEmptyParts);
    VersaoInstalada v;
    bool ok = partes.size() == 2;
    if (ok)
        v.versao = partes[0].toULongLong(&ok);
    if (ok)
        v.sha256 = QByteArray::fromHex(partes[1].toLatin1());
    if (!ok || v.versao == 0 || v.sha256.size() != assinatura::TamanhoSha256)
        return std::nullopt;
    return v;
}

QByteArray TarefasRemotas::sha256DoInstalado() const {
    QFile instalado(caminhos::paraHost(ArquivoDestino));
    return instalado.open(QIODevice::ReadOnly) ? assinatura::sha256De(instalado) : QByteArray();
}

// What was installed, for the next list (the highest version of each name) and for people.
void TarefasRemotas::registrarInstalacao(const QString& nome, const assinatura::Registro& registro) {
    const QString versao = QString::number(registro.versao) + u' ' + QString::fromLatin1(registro.sha256.toHex());
    if (!GravarIni(SecaoVersoes, chaveDaVersao(nome), versao, arquivoDeVersoes()))
        registrar(QStringLiteral("tarefas remotas: não foi possível gravar a versão de %1 em %2").arg(nome, arquivoDeVersoes()));
    const QString linha = QStringLiteral("%1 %2 versão %3, %4 bytes, SHA-256 %5")
                              .arg(datas::dataGeral(plataforma_.agora()), nome.toLower())
                              .arg(registro.versao)
                              .arg(registro.tamanho)
                              .arg(QString::fromLatin1(registro.sha256.toHex()));
    if (!passo([&] { texto::acrescentarLinha(estado_.CaminhoBase + QStringLiteral("ELOVIA3\\ATUALIZACOES.LOG"), linha); }))
        registrar(QStringLiteral("tarefas remotas: não foi possível registrar em ATUALIZACOES.LOG: ") + linha);
}

QString TarefasRemotas::arquivoDeVersoes() const { return estado_.CaminhoBase + QStringLiteral("ELOVIA3\\VERSOES.INI"); }

// The installed file gets a second name, the previous version, and the verified download then
// takes its name in one rename: whenever the run stops, even killed, the name holds the installed
// file or the new one. The download is named beside it only for the instant before that rename.
QString TarefasRemotas::substituir(QTemporaryFile& baixado, const QString& nome) {
    // Another process that took ELOVIA3 over from a run that looked forgotten now decides.
    if (!trava_ || !trava_->renovar())
        return QStringLiteral("a trava de ELOVIA3 passou a outro processo; nada foi substituído");
    const QString anterior = versaoAnterior(estado_.CaminhoBase + QStringLiteral("ELOVIA3"), nome);
    const QString destino = caminhos::paraHost(ArquivoDestino);
    const QString anteriorHost = caminhos::paraHost(anterior);
    const bool haviaArquivo = arquivos::existe(ArquivoDestino);
    // The installed file's permissions carry over; a new file is made runnable, as program files are.
    baixado.setPermissions(haviaArquivo ? QFile::permissions(destino)
                                        : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // On disk before any name points at it: after a power cut the name holds a whole file.
    if (!baixado.flush() || ::fsync(baixado.handle()) != 0)
        return QStringLiteral("falha ao gravar o arquivo provisório: %1").arg(baixado.errorString());
    if (arquivos::existe(anterior))
        arquivos::excluir(anterior);
    if (haviaArquivo && ::link(QFile::encodeName(destino).constData(), QFile::encodeName(anteriorHost).constData()) != 0 &&
        !QFile::copy(destino, anteriorHost))
        return QStringLiteral("não foi possível guardar a versão anterior em %1").arg(anterior);

    // A short name of the download's own, whatever the length of the installed one: any name that
    // fits in the folder gets installed, and a run killed before the next rename leaves a download
    // that the next run removes.
    const QString provisorio = QFileInfo(destino).absolutePath() + u'/' + PrefixoDownload +
                               QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    if (!baixado.rename(provisorio))
        return QStringLiteral("não foi possível gravar o arquivo baixado: %1").arg(baixado.errorString());
    baixado.setAutoRemove(false);  // renamed, it is no longer the temporary file's to remove
    if (::rename(QFile::encodeName(provisorio).constData(), QFile::encodeName(destino).constData()) == 0) {
        // the new name on disk too, before the task says "ok"
        const int pastaAberta = ::open(QFile::encodeName(QFileInfo(destino).absolutePath()).constData(),
                                       O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (pastaAberta >= 0) {
            ::fsync(pastaAberta);
            ::close(pastaAberta);
        }
        return {};
    }
    const QString motivo =
        QStringLiteral("não foi possível renomear o arquivo baixado: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    QFile::remove(provisorio);
    return motivo;
}

void TarefasRemotas::registrar(const QString& linha) {
    passo([&] { texto::acrescentarLinha(local::Erros, linha); });
}

}  // namespace painel
