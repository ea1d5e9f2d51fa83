// The school's task file, read and run by the remote tasks. Input: the task file's bytes. The
// network is a scripted one that serves every listed file with a valid signature, so that listed
// names get as far as being installed. Properties: a download address is the configured one with
// the name encoded (no '/', '?' or '#' of the name in it); every file lands directly inside
// ELOVIA3, never elsewhere, with only the installed name and its "X" previous version; no
// temporary download is left; a plain file name listed among the first tasks is installed; the
// task count is written back as done.
#include "apoio_fuzz.h"
#include "pasta_fuzz.h"
#include "plataforma_teste.h"
#include "platform/caminhos.h"
#include "platform/ini.h"
#include "platform/numeros.h"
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

// Serves "conteúdo de <name>" for a file and a valid signature for its ".sig".
class BaixadorAssinado : public Baixador {
public:
    const TarefasRemotas* tarefas = nullptr;
    QStringList instalados;  // names whose file was served, as listed

    ResultadoDownload baixar(const QString& endereco, QIODevice& destino, qint64, const ProgressoDownload&) override {
        EXIGIR(endereco.startsWith(Endereco));
        const QString resto = endereco.mid(Endereco.size());
        EXIGIR(!resto.contains(u'/') && !resto.contains(u'?') && !resto.contains(u'#'));
        const QString prefixo = QStringLiteral("C:\\ELOVIA3\\");
        EXIGIR(tarefas->ArquivoDestino.startsWith(prefixo));
        const QString nome = tarefas->ArquivoDestino.mid(prefixo.size());
        const QString host = caminhos::paraHost(tarefas->ArquivoDestino);
        EXIGIR(QFileInfo(host).absolutePath() == ambiente().elovia3);
        const QByteArray conteudo = "conteúdo de " + nome.toUtf8();
        if (resto.endsWith(QLatin1String(".sig")) && endereco == tarefas->UrlDownload + QStringLiteral(".sig")) {
            QBuffer b;
            b.setData(conteudo);
            b.open(QIODevice::ReadOnly);
            destino.write(assinatura::assinar(ambiente().chaves.secreta, nome, b));
            instalados << nome;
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
    // Plain names among the first tasks, which must get installed: the run is not refusing all.
    QStringList simples;
    static const QRegularExpression nomeSimples(QStringLiteral("^[A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)?$"));
    const int total = std::min(inteiroLimitado(valorNumerico(listadas)), 20);
    for (int numero = 1; numero <= total; ++numero) {
        const QString nome = LerIni(QStringLiteral("ARQUIVO_%1").arg(numero, 2, 10, QLatin1Char('0')),
                                    QStringLiteral("ARQUIVO"), a.tarefas);
        if (nomeSimples.match(nome).hasMatch() && nome.compare(QLatin1String("ESCOLA1"), Qt::CaseInsensitive) != 0)
            simples << nome;
    }
    tarefas.CHECAR_TAREFAS();
    for (const QString& nome : simples)
        EXIGIR(baixador.instalados.contains(nome));

    // Names are the same whatever their letter case, as on Windows: "ACADEMIcO.EXE" replaces the
    // installed ACADEMICO.EXE.
    QStringList esperados{QStringLiteral("ESCOLA1")};
    for (const QString& nome : baixador.instalados) {
        esperados << nome << u'X' + nome;
        QFile instalado(caminhos::paraHost(QStringLiteral("C:\\ELOVIA3\\") + nome));
        EXIGIR(instalado.open(QIODevice::ReadOnly));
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
