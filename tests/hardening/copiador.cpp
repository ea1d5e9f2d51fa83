// The writer that the fault tests kill or starve of disk while it puts whole files in place: a
// backup archive, a program file installed from a download, files restored from an archive.
// Usage:
//   painel-copiador-falhas preparar OPERACAO PASTA      the operation's files in PASTA
//   painel-copiador-falhas OPERACAO PASTA [VEZES]       runs it VEZES times (until killed when
//                                                       not given), one line "OPERACAO ok" or
//                                                       "OPERACAO falhou: why" per run
//   painel-copiador-falhas sonda                        ends at once: whether this user can run it
// OPERACAO is backup, atualizacao or restauracao; PASTA is drive C: while it runs.
#include "copiador_comum.h"

#include "archive/motor_backup.h"
#include "plataforma_teste.h"
#include "platform/caminhos.h"
#include "platform/erro.h"
#include "platform/ini.h"
#include "restore/restauracao.h"
#include "startup/estado.h"
#include "updates/assinatura.h"
#include "updates/baixador.h"
#include "updates/tarefas_remotas.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cstdio>
#include <functional>
#include <map>
#include <sqlite3.h>

using namespace painel;
using namespace painel::copias;

namespace {

QString pasta;  // drive C:

QString host(const QString& nome) { return pasta + u'/' + nome; }

void gravarArquivo(const QString& nome, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(host(nome)).absolutePath());
    QFile f(host(nome));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("não foi possível gravar %s", qPrintable(nome));
}

void criarBanco(const QString& nome, char versao) {
    QFile::remove(host(nome));
    sqlite3* banco = nullptr;
    const QString sql = QStringLiteral("CREATE TABLE dados(versao TEXT, conteudo BLOB);"
                                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                       "INSERT INTO dados SELECT '%2', randomblob(%3) FROM n")
                            .arg(LinhasBanco)
                            .arg(QLatin1Char(versao))
                            .arg(TamanhoBlob);
    if (sqlite3_open(QFile::encodeName(host(nome)).constData(), &banco) != SQLITE_OK ||
        sqlite3_exec(banco, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("banco %s: %s", qPrintable(nome), sqlite3_errmsg(banco));
    sqlite3_close(banco);
}

QString falhasDe(const backup::ResultadoBackup& r) {
    QStringList textos;
    for (const backup::FalhaBackup& f : r.falhas)
        textos << QString::number(f.numero) + QStringLiteral(" - ") + f.descricao;
    return textos.join(QStringLiteral("; "));
}

backup::ResultadoBackup copiarEscola(const QStringList& nomes, const QString& arquivo) {
    backup::PedidoBackup pedido;
    for (const QString& nome : nomes)
        pedido.padroes << QStringLiteral("C:\\") + QString(PastaEscola).replace(u'/', u'\\') + u'\\' + nome;
    pedido.arquivo = QStringLiteral("C:\\") + QString(arquivo).replace(u'/', u'\\');
    pedido.threads = 2;
    QDir().mkpath(QFileInfo(host(arquivo)).absolutePath());
    return backup::compactar(pedido);
}

QString fazerBackup(int vez) {
    const char versao = vez % 2 == 0 ? 'A' : 'B';
    const backup::ResultadoBackup r = copiarEscola({nomeVersao(versao), NomeBanco}, ArquivoBackup);
    return r.gravado && r.falhas.isEmpty() ? QString() : falhasDe(r);
}

QString restaurarVersao(int vez) {
    backup::PedidoRestauracao pedido;
    pedido.arquivo = host(arquivoRestauro(vez % 2 == 0 ? 'A' : 'B'));
    try {
        const backup::ResultadoRestauracao r = backup::restaurar(pedido, backup::planejarRestauracao(pedido));
        return r.feito ? QString() : r.erro;
    } catch (const Erro& e) {
        return e.descricao();
    }
}

// Serves the program file in the version of the run, in pieces at a network's pace, with a valid
// signature.
class BaixadorAssinado : public Baixador {
public:
    char versao = 'A';

    ResultadoDownload baixar(const QString& endereco, QIODevice& destino, qint64, const ProgressoDownload&) override {
        const QByteArray programa = conteudo(versao, TamanhoPrograma);
        QByteArray resposta = programa;
        if (endereco.endsWith(QLatin1String(".sig"))) {
            QBuffer b(&resposta);
            b.open(QIODevice::ReadOnly);
            // each run's version is later than the last one's, as a vendor's are
            const auto registro = assinatura::registroDe(NomePrograma, quint64(QDateTime::currentMSecsSinceEpoch()),
                                                         QDate::currentDate().addDays(1), b);
            resposta = assinatura::assinarRegistro(registro, chaves_.secreta);
        }
        for (qsizetype i = 0; i < resposta.size(); i += 64 * 1024) {
            const QByteArray pedaco = resposta.mid(i, 64 * 1024);
            if (destino.write(pedaco) != pedaco.size())
                return {false, destino.errorString()};
            QThread::msleep(2);  // a download takes its time: kills land inside it
        }
        return {true, {}};
    }
    QString chavePublica() const { return assinatura::paraTexto(chaves_.publica); }

private:
    assinatura::ParDeChaves chaves_ = assinatura::novoPar();
};

QString atualizar(int vez) {
    static BaixadorAssinado baixador;
    baixador.versao = vez % 2 == 0 ? 'A' : 'B';
    const QString tarefas = host(ArquivoTarefas);
    // A list already waiting is left as it is, so that a run that may not write it still tries
    // the update.
    const bool aEspera = LerIni(QStringLiteral("MAXIMO_DE_DOWNLOADS"), QStringLiteral("MAX"), tarefas) == QLatin1String("1") &&
                         LerIni(QStringLiteral("ARQUIVO_01"), QStringLiteral("ARQUIVO"), tarefas) == NomePrograma;
    if (!aEspera && (!GravarIni(QStringLiteral("MAXIMO_DE_DOWNLOADS"), QStringLiteral("MAX"), QStringLiteral("1"), tarefas) ||
                     !GravarIni(QStringLiteral("ARQUIVO_01"), QStringLiteral("ARQUIVO"), NomePrograma, tarefas)))
        return QStringLiteral("lista de tarefas não gravada");
    teste::PlataformaTeste plataforma;
    Estado estado;
    estado.CaminhoBase = QStringLiteral("C:\\");
    estado.ConfigInicio[14] = QStringLiteral("ESCOLA1");
    estado.Instalacao.chavePublica = baixador.chavePublica();
    TarefasRemotas(estado, plataforma, baixador).CHECAR_TAREFAS();
    const QString resultado = LerIni(QStringLiteral("ARQUIVO_01"), QStringLiteral("ARQUIVO"), tarefas);
    return resultado.endsWith(QLatin1String("-- ok")) ? QString() : resultado;
}

void preparar(const QString& operacao) {
    QDir().mkpath(host(QStringLiteral("ELOVIA")));
    QDir().mkpath(host(PastaEscola));
    if (operacao == QLatin1String("backup")) {
        gravarArquivo(PastaEscola + u'/' + nomeVersao('A'), conteudo('A', TamanhoVersao));
        gravarArquivo(PastaEscola + u'/' + nomeVersao('B'), conteudo('B', TamanhoVersao));
        criarBanco(PastaEscola + u'/' + NomeBanco, 'A');
    } else if (operacao == QLatin1String("restauracao")) {
        for (const char versao : {'B', 'A'}) {  // installed as A
            criarBanco(PastaEscola + u'/' + NomeBanco, versao);
            gravarArquivo(PastaEscola + u'/' + NomeDados, conteudo(versao, TamanhoDados));
            const backup::ResultadoBackup r = copiarEscola({QStringLiteral("*.*")}, arquivoRestauro(versao));
            if (!r.gravado)
                qFatal("arquivo de restauração: %s", qPrintable(falhasDe(r)));
        }
    } else {
        gravarArquivo(QStringLiteral("ELOVIA3/") + NomePrograma, conteudo('A', TamanhoPrograma));
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args == QStringList{QStringLiteral("sonda")})
        return 0;
    const bool preparo = !args.isEmpty() && args[0] == QLatin1String("preparar");
    const QStringList resto = preparo ? args.mid(1) : args;
    if (resto.size() < 2 || resto.size() > 3)
        return 2;
    const QString operacao = resto[0];
    pasta = resto[1];
    caminhos::definirUnidades(QStringLiteral("C=") + pasta);
    const std::map<QString, std::function<QString(int)>> operacoes{
        {QStringLiteral("backup"), fazerBackup},
        {QStringLiteral("atualizacao"), atualizar},
        {QStringLiteral("restauracao"), restaurarVersao}};
    const auto escolhida = operacoes.find(operacao);
    if (escolhida == operacoes.end())
        return 2;
    if (preparo) {
        preparar(operacao);
        return 0;
    }
    const int vezes = resto.size() == 3 ? resto[2].toInt() : -1;
    // Killed processes start over: a random first version keeps both versions replacing each other.
    const int primeira = int(QRandomGenerator::global()->bounded(2));
    for (int vez = primeira; vezes < 0 || vez < primeira + vezes; ++vez) {
        const QString falha = escolhida->second(vez);
        std::printf("%s %s\n", qPrintable(operacao), falha.isEmpty() ? "ok" : qPrintable(QStringLiteral("falhou: ") + falha));
        std::fflush(stdout);
    }
    return 0;
}
