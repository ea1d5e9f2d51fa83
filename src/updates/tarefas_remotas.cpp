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
    // The files go into ELOVIA3, which every workstation (of every school) shares: two lists at
    // once would each take the other's new file for the previous version and write their outcomes
    // over each other. The second one leaves its list for the next start; the count is read only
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
    const int listadas = inteiroLimitado(valorNumerico(LerIni(SecaoMaximo, ChaveMaximo, arquivoIni)));
    if (listadas <= 0)
        return;
    if (listadas > MaximoTarefas)
        registrar(QStringLiteral("tarefas remotas: %1 tarefas listadas, só as primeiras %2 foram feitas")
                      .arg(listadas)
                      .arg(MaximoTarefas));
    const int total = std::min(listadas, MaximoTarefas);

    {
        const Ampulheta ampulheta(plataforma_);
        const auto fim = qScopeGuard([this] {
            if (acompanhamento_)
                acompanhamento_->fim();
        });
        for (int numero = 1; numero <= total; ++numero) {
            const QString nome = LerIni(secaoTarefa(numero), ChaveArquivo, arquivoIni);
            if (acompanhamento_)
                acompanhamento_->arquivo(numero, total, nome);
            AtualizarApp(nome, numero, arquivoIni);
        }
    }

    // A task file that cannot be written keeps its count: the list runs again next time.
    const QString feito = QStringLiteral("0  FEITO EM:") + datas::dataGeral(plataforma_.agora());
    if (!GravarIni(SecaoMaximo, ChaveMaximo, feito, arquivoIni))
        registrar(QStringLiteral("tarefas remotas: não foi possível gravar %1").arg(arquivoIni));
}

void TarefasRemotas::AtualizarApp(const QString& nome, int numero, const QString& arquivoIni) {
    QString falha;
    try {
        falha = instalar(nome);
    } catch (const Erro& erro) {
        falha = erro.descricao();
    }
    const QString app = texto::aparar(nome.toLower());
    if (!falha.isEmpty())
        registrar(QStringLiteral("tarefa remota %1 '%2' não instalada: %3").arg(secaoTarefa(numero), app, falha));
    const QString resultado = app + (falha.isEmpty() ? QStringLiteral(" -- ok") : QStringLiteral(" -- nao"));
    if (!GravarIni(secaoTarefa(numero), ChaveArquivo, resultado, arquivoIni))
        registrar(QStringLiteral("tarefa remota %1: não foi possível gravar o resultado em %2")
                      .arg(secaoTarefa(numero), arquivoIni));
}

QString TarefasRemotas::instalar(const QString& nome) {
    if (const QString recusa = nomeRecusado(nome); !recusa.isEmpty())
        return recusa;
    const QString& textoChave = estado_.Instalacao.chavePublica;
    const auto chave = assinatura::deTexto(textoChave, assinatura::TamanhoChavePublica);
    if (!chave)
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

    QTemporaryFile baixado(caminhos::paraHost(pasta) + u'/' + PrefixoDownload + QStringLiteral("XXXXXX"));
    if (!baixado.open())
        return QStringLiteral("não foi possível criar o arquivo provisório em ELOVIA3: %1").arg(baixado.errorString());
    ProgressoDownload progresso;
    if (acompanhamento_)
        progresso = [this](qint64 recebidos, qint64 total) { acompanhamento_->bytes(recebidos, total); };
    const ResultadoDownload arquivo =
        baixador_.baixar(UrlDownload, baixado, qint64(estado_.Instalacao.limiteDownloadMB) * Megabyte, progresso);
    if (!arquivo.completo)
        return QStringLiteral("download de %1 falhou: %2").arg(UrlDownload, arquivo.falha);

    QBuffer assinado;
    assinado.open(QIODevice::WriteOnly);
    const ResultadoDownload sig = baixador_.baixar(UrlDownload + QStringLiteral(".sig"), assinado, LimiteAssinatura, {});
    if (!sig.completo)
        return QStringLiteral("assinatura %1.sig não obtida: %2").arg(UrlDownload, sig.falha);
    if (assinado.data().size() != assinatura::TamanhoAssinatura)
        return QStringLiteral("assinatura com %1 bytes em vez de %2")
            .arg(assinado.data().size())
            .arg(assinatura::TamanhoAssinatura);

    if (!baixado.flush() || !baixado.seek(0))
        return QStringLiteral("falha ao gravar o arquivo provisório: %1").arg(baixado.errorString());
    if (!assinatura::confere(*chave, nome, baixado, assinado.data()))
        return QStringLiteral("a assinatura não confere com a chave pública");
    return substituir(baixado, nome);
}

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
    if (::rename(QFile::encodeName(provisorio).constData(), QFile::encodeName(destino).constData()) == 0)
        return {};
    const QString motivo =
        QStringLiteral("não foi possível renomear o arquivo baixado: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    QFile::remove(provisorio);
    return motivo;
}

void TarefasRemotas::registrar(const QString& linha) {
    passo([&] { texto::acrescentarLinha(local::Erros, linha); });
}

}  // namespace painel
