// The school's task file, read and run by the remote tasks. Input: the task file's bytes. The
// network is a scripted one that serves every listed file with a valid signature, so that listed
// names get as far as being installed. Properties: a download address is the configured one with
// the name encoded (no '/', '?' or '#' of the name in it); every file lands directly inside
// ELOVIA3, never elsewhere; a task installs its file exactly when its outcome in the task file is
// " -- ok", and the file then holds the bytes served for it; ELOVIA3 holds nothing but installed
// names and their "X" previous versions (no temporary download is left); a plain file name listed
// among the first tasks is installed; the task count is written back as done.
#include "apoio_fuzz.h"
#include "pasta_fuzz.h"
#include "plataforma_teste.h"
#include "platform/caminhos.h"
#include "platform/ini.h"
#include "platform/numeros.h"
#include "platform/texto.h"
#include "startup/estado.h"
#include "updates/assinatura.h"
#include "updates/baixador.h"
#include "updates/tarefas_remotas.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

using namespace painel;

namespace {

const QString Endereco = QStringLiteral("http://exemplo.invalid/transporte/");

struct Ambiente {
    QString raiz = fuzz::pastaTrabalho() + QStringLiteral("/c");
    QString elovia3 = raiz + QStringLiteral("/ELOVIA3");
    QString tarefas = elovia3 + QStringLiteral("/ESCOLA1/TAREFAS.INI");
    assinatura::ParDeChaves chaves = assinatura::novoPar();

    Ambiente() { caminhos::definirUnidades(QStringLiteral("C=") + raiz); }

    // The drive as a fresh installation has it, with the task file given.
    void preparar(const QByteArray& conteudo) const {
        QDir(raiz).removeRecursively();
        QDir().mkpath(elovia3 + QStringLiteral("/ESCOLA1"));
        QDir().mkpath(raiz + QStringLiteral("/ELOVIA"));
        QFile f(tarefas);
        EXIGIR(f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size());
    }
};

const Ambiente& ambiente() {
    static const Ambiente a;
    return a;
}

QString secaoTarefa(int numero) { return QStringLiteral("ARQUIVO_%1").arg(numero, 2, 10, QLatin1Char('0')); }

QByteArray servidoPara(const QString& nome) { return "conteúdo de " + nome.toUtf8(); }

// The value of a key as a read finds it (in the first section of that name, the first key of that
// name), but whole: a read cuts values to 254 characters, and a long name's outcome ends past them.
QString valorInteiro(const QByteArray& arquivo, const QString& secao, const QString& chave) {
    bool naSecao = false;
    for (QByteArray linha : arquivo.split('\n')) {
        if (linha.endsWith('\r'))
            linha.chop(1);
        const QString texto = texto::deCp1252(linha);
        if (texto.trimmed().startsWith(u'[')) {
            if (naSecao)
                return {};
            const QString nome = texto.trimmed().mid(1);
            naSecao = nome.left(nome.indexOf(u']')).trimmed().compare(secao, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype igual = texto.indexOf(u'=');
        if (naSecao && igual >= 0 && texto.left(igual).trimmed().compare(chave, Qt::CaseInsensitive) == 0)
            return texto.mid(igual + 1).trimmed();
    }
    return {};
}

// Serves "conteúdo de <name>" for a file and a valid signature for its ".sig".
class BaixadorAssinado : public Baixador {
public:
    const TarefasRemotas* tarefas = nullptr;

    ResultadoDownload baixar(const QString& endereco, QIODevice& destino, qint64, const ProgressoDownload&) override {
        EXIGIR(endereco.startsWith(Endereco));
        const QString resto = endereco.mid(Endereco.size());
        EXIGIR(!resto.contains(u'/') && !resto.contains(u'?') && !resto.contains(u'#'));
        const QString prefixo = QStringLiteral("C:\\ELOVIA3\\");
        EXIGIR(tarefas->ArquivoDestino.startsWith(prefixo));
        const QString nome = tarefas->ArquivoDestino.mid(prefixo.size());
        const QString host = caminhos::paraHost(tarefas->ArquivoDestino);
        EXIGIR(QFileInfo(host).absolutePath() == ambiente().elovia3);
        const QByteArray conteudo = servidoPara(nome);
        if (resto.endsWith(QLatin1String(".sig")) && endereco == tarefas->UrlDownload + QStringLiteral(".sig")) {
            QBuffer b;
            b.setData(conteudo);
            b.open(QIODevice::ReadOnly);
            // every signature a later version than the one before, so that each task may install
            static quint64 versao = 0;
            const auto registro = assinatura::registroDe(nome, ++versao, QDate::currentDate().addDays(1), b);
            destino.write(assinatura::assinarRegistro(registro, ambiente().chaves.secreta));
        } else {
            destino.write(conteudo);
        }
        return {true, {}};
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const Ambiente& a = ambiente();
    a.preparar(fuzz::bytesDe(dados, tamanho));
    teste::PlataformaTeste plataforma;
    Estado estado;
    estado.CaminhoBase = QStringLiteral("C:\\");
    estado.ConfigInicio[14] = QStringLiteral("ESCOLA1");
    estado.Instalacao.enderecoDownload = Endereco;
    estado.Instalacao.chavePublica = assinatura::paraTexto(a.chaves.publica);
    BaixadorAssinado baixador;
    TarefasRemotas tarefas(estado, plataforma, baixador);
    baixador.tarefas = &tarefas;
    const QString listadas = LerIni(QStringLiteral("MAXIMO_DE_DOWNLOADS"), QStringLiteral("MAX"), a.tarefas);
    // Each task rewrites the task file: hundreds of them take seconds under the sanitizers, which
    // libFuzzer reports as a hang. The cap on the count is the unit tests' business.
    if (inteiroLimitado(valorNumerico(listadas)) > 100)
        return 0;
    // The names as listed, before the outcomes are written over them.
    const int total = inteiroLimitado(valorNumerico(listadas));
    QStringList nomes;
    for (int numero = 1; numero <= total; ++numero)
        nomes << LerIni(secaoTarefa(numero), QStringLiteral("ARQUIVO"), a.tarefas);
    tarefas.CHECAR_TAREFAS();

    const QByteArray escrito = fuzz::conteudoDe(a.tarefas);
    QList<bool> instalada;
    for (int numero = 1; numero <= total; ++numero) {
        const QString resultado = valorInteiro(escrito, secaoTarefa(numero), QStringLiteral("ARQUIVO"));
        instalada << resultado.endsWith(QLatin1String("-- ok"));
        EXIGIR(instalada.back() || resultado.endsWith(QLatin1String("-- nao")));
    }
    // Plain names among the first tasks get installed: the run is not refusing all.
    static const QRegularExpression nomeSimples(QStringLiteral("^[A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)?$"));
    for (int i = 0; i < std::min(total, 20); ++i)
        if (nomeSimples.match(nomes[i]).hasMatch() && nomes[i].compare(QLatin1String("ESCOLA1"), Qt::CaseInsensitive) != 0)
            EXIGIR(instalada[i]);

    // A file holds what the last task of its name installed. Names are the same whatever their
    // letter case, as on Windows ("ACADEMIcO.EXE" replaces the installed ACADEMICO.EXE), and a
    // later task of "PROG" takes XPROG over for PROG's previous version: walked from the last task,
    // a name already expected is not the first task's to check.
    // Beside them: the record of installed versions and the log of installations.
    QStringList esperados{QStringLiteral("ESCOLA1"), QStringLiteral("VERSOES.INI"), QStringLiteral("ATUALIZACOES.LOG")};
    for (int i = total - 1; i >= 0; --i) {
        if (!instalada[i] || esperados.contains(nomes[i], Qt::CaseInsensitive))
            continue;
        esperados << nomes[i] << u'X' + nomes[i];
        EXIGIR(fuzz::conteudoDe(caminhos::paraHost(QStringLiteral("C:\\ELOVIA3\\") + nomes[i])) == servidoPara(nomes[i]));
    }
    for (const QString& entrada : QDir(a.elovia3).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        EXIGIR(esperados.contains(entrada, Qt::CaseInsensitive));
    QDirIterator todos(a.raiz, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (todos.hasNext()) {
        const QString arquivo = todos.next();
        EXIGIR(QFileInfo(arquivo).absolutePath() == a.elovia3 || arquivo == a.tarefas ||
               arquivo == a.raiz + QStringLiteral("/ELOVIA/erros.txt"));
    }
    if (inteiroLimitado(valorNumerico(listadas)) > 0)
        EXIGIR(LerIni(QStringLiteral("MAXIMO_DE_DOWNLOADS"), QStringLiteral("MAX"), a.tarefas)
                   .startsWith(QLatin1String("0  FEITO EM:")));
    return 0;
}
