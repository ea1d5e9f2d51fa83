// painel-importar: brings old Microsoft Access (Jet 3, Jet 4, ACE) databases into databases of ours.
//
//   painel-importar [--pagina-codigo CP] ARQUIVO_ACCESS NOVO_BANCO
//       converts one file into a new database (refused when NOVO_BANCO exists);
//   painel-importar [--sim] [--pagina-codigo CP] [--deslocamento-antigo N] PASTA_ELOVIA3
//       converts a whole old installation in place (importarInstalacao).
//
// Paths are host paths or logical Windows paths through the program's drive map (ELOVIA_UNIDADES).
// Exit status: 0 converted; 2 refused (the reasons listed); 1 nothing done or a bad command line.
#include "importer/importacao.h"
#include "importer/importacao_instalacao.h"
#include "platform/caminhos.h"
#include "platform/erro.h"
#include "platform/estacao.h"
#include "platform/plataforma_terminal.h"
#include "platform/sobre_programa.h"

#include <QCoreApplication>
#include <QTextStream>
#include <algorithm>
#include <optional>
#include <unistd.h>

using namespace painel;
using namespace painel::importacao;

namespace {

QTextStream& saida() { return saidaDoTerminal(); }
QTextStream& avisos() { return avisosDoTerminal(); }

// The same text answers --help through responderVersaoOuAjuda and follows every command-line error
// through uso.
const QString TextoUso = QStringLiteral(
    "Uso: painel-importar [--pagina-codigo CP] ARQUIVO_ACCESS NOVO_BANCO\n"
    "     painel-importar [--sim] [--pagina-codigo CP] [--deslocamento-antigo N] PASTA_ELOVIA3\n"
    "\n"
    "Converte bancos do Microsoft Access (Access 97/Jet 3, 2000-2003/Jet 4, 2007+/ACE) em bancos\n"
    "do PAINEL. Com dois caminhos, converte um arquivo num banco novo (recusado quando NOVO_BANCO\n"
    "existe); com um, converte a instalação antiga inteira no lugar.\n"
    "Os caminhos são do sistema (/srv/...) ou lógicos do Windows (F:\\ELOVIA3\\...), pelo mesmo\n"
    "mapa de unidades do programa (ELOVIA_UNIDADES).\n"
    "\n"
    "  --pagina-codigo CP          página de código dos textos do Access 97 (padrão 1252; ex.: 850, 437)\n"
    "  --sim                       responde sim à pergunta antes de converter a instalação\n"
    "  --deslocamento-antigo N     o deslocamento dos textos do registro da escola (1 a 64)\n"
    "  --help, --version\n"
    "\n"
    "Saída: 0 convertido; 2 recusado (os motivos são listados); 1 nada feito.\n");

// A bad command line ends as NadaFeito, the same status as a run in which nothing was done.
int uso(const QString& problema) {
    avisos() << "painel-importar: " << problema << "\n" << TextoUso << Qt::flush;
    return NadaFeito;
}

// The parsed command line. The count of posicionais picks the mode, and deslocamentoAntigo stays
// empty unless the option was given.
struct Argumentos {
    bool sim = false;
    OpcoesImportacao opcoes;
    std::optional<int> deslocamentoAntigo;
    QStringList posicionais;
};

// A bar redrawn in place on a terminal, one line kept per table; nothing otherwise, where the
// report's line per file is the progress.
class Barra {
public:
    explicit Barra(bool terminal) : terminal_(terminal) {}
    // `total` counts each row twice: written, then verified.
    void mostrar(const QString& tabela, qint64 feitas, qint64 total) {
        if (!terminal_) return;
        // A new table name first ends the previous table's line, so each finished table keeps its
        // own line on screen.
        if (tabela != tabela_) linhaDaTabela();
        tabela_ = tabela;
        // Rows are counted twice, so the row count shown is half the total: a total of 2000 shows
        // 1000 linhas.
        linhas_ = total / 2;
        constexpr int Largura = 30;
        // An empty table (total 0) shows 100% instead of dividing by zero. For example, 1500 of
        // 2000 gives 75%, which fills 22 of the 30 cells.
        const int pct = total > 0 ? int(std::clamp<qint64>(feitas * 100 / total, 0, 100)) : 100;
        const int cheios = pct * Largura / 100;
        const QString linha = QStringLiteral("[%1%2] %3% %4 (%5 linhas)")
                                  .arg(QString(cheios, u'#'), QString(Largura - cheios, u'.'))
                                  .arg(pct, 3)
                                  .arg(tabela)
                                  .arg(linhas_);
        // '\r' plus padding to 100 columns overwrites a longer previous line in place, and the cut
        // at 100 prevents wrapping.
        saida() << '\r' << linha.left(100).leftJustified(100) << Qt::flush;
        emLinha_ = true;
    }
    // It also clears the table name, so the next mostrar starts a fresh line even for the same
    // table.
    void terminar() { linhaDaTabela(); }

private:
    void linhaDaTabela() {
        if (emLinha_) saida() << Qt::endl;
        emLinha_ = false;
        tabela_.clear();
    }
    bool terminal_;
    bool emLinha_ = false;
    QString tabela_;
    qint64 linhas_ = 0;
};

QString paraHostOuErro(const QString& caminho) {
    // A path starting with '/' is taken as a host path as it stands. Anything else goes through
    // the drive map, which throws Erro when no drive matches.
    return caminho.startsWith(QLatin1Char('/')) ? caminho : caminhos::paraHost(caminho);
}

int importarArquivo(const Argumentos& a) {
    QString origem, destino;
    // Both paths are resolved before anything is read, so an unknown drive in either one stops the
    // run with nothing done.
    try {
        origem = paraHostOuErro(a.posicionais[0]);
        destino = paraHostOuErro(a.posicionais[1]);
    } catch (const Erro& e) {
        avisos() << "painel-importar: " << e.descricao() << Qt::endl;
        return NadaFeito;
    }
    // Nenhum means the file is not recognised as any of the three Access formats. It is refused
    // before any conversion starts.
    const FormatoAccess formato = formatoDoArquivo(origem);
    if (formato == FormatoAccess::Nenhum) {
        avisos() << "painel-importar: " << a.posicionais[0] << " não é um banco do Access (Jet 3, Jet 4 ou ACE)." << Qt::endl;
        return Recusado;
    }
    saida() << a.posicionais[0] << ": " << nomeDoFormato(formato) << Qt::endl;
    Barra barra(::isatty(STDOUT_FILENO));
    const Relatorio r = converterArquivo(origem, destino, a.opcoes,
                                         [&](const QString& t, qint64 feitas, qint64 total) { barra.mostrar(t, feitas, total); });
    // The bar's last line is ended before the warnings, so they don't land on it.
    barra.terminar();
    for (const QString& aviso : r.avisos) avisos() << "aviso: " << aviso << Qt::endl;
    // A refused conversion lists every reason; by the message printed, no file is left behind.
    if (!r.convertido) {
        for (const QString& recusa : r.recusas) avisos() << "recusado: " << recusa << Qt::endl;
        avisos() << "painel-importar: " << a.posicionais[0] << " não foi convertido; nenhum arquivo foi criado." << Qt::endl;
        return Recusado;
    }
    saida() << a.posicionais[1] << ": " << r.tabelas << " tabelas, " << r.linhas << " linhas, convertido e verificado."
            << Qt::endl;
    return Convertido;
}

// The question before an installation is converted: typed at a terminal, or one line of standard
// input otherwise; only "s" (or "sim") goes on.
bool confirmar(const QString& pergunta) {
    saida() << pergunta << Qt::flush;
    QTextStream entrada(stdin);
    // The answer is trimmed and lowered, so " SIM " goes on. An empty line or the end of input
    // gives an empty answer, which refuses.
    const QString resposta = entrada.readLine().trimmed().toLower();
    return resposta == QLatin1String("s") || resposta == QLatin1String("sim");
}

int importarInstalacaoAntiga(const Argumentos& a) {
    PedidoImportacao pedido;
    pedido.pasta = a.posicionais[0];
    pedido.sim = a.sim;
    pedido.conversao = a.opcoes;
    pedido.deslocamentoAntigo = a.deslocamentoAntigo;
    // The folder of programs comes from this workstation's settings, not from the command line.
    pedido.pastaProgramas = estacao::pastaDosProgramas();
    // The question goes through confirmar, and pedido.sim carries --sim. How the two combine is
    // decided inside importarInstalacao.
    pedido.confirmar = confirmar;
    Barra barra(::isatty(STDOUT_FILENO));
    // Each report line first ends the bar's line, so the bar cannot overwrite it; the next table's
    // progress starts a new bar.
    pedido.informar = [&](const QString& linha) {
        barra.terminar();
        saida() << linha << Qt::endl;
    };
    pedido.progresso = [&](const QString& t, qint64 feitas, qint64 total) { barra.mostrar(t, feitas, total); };
    // importarInstalacao's own status is returned as it is. An Erro it throws becomes NadaFeito,
    // with the bar ended before the message.
    try {
        const int saidaFinal = importarInstalacao(pedido);
        barra.terminar();
        return saidaFinal;
    } catch (const Erro& e) {
        barra.terminar();
        avisos() << "painel-importar: " << e.descricao() << Qt::endl;
        return NadaFeito;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto resposta = responderVersaoOuAjuda(argc, argv, "painel-importar", TextoUso))
        return *resposta;
    QCoreApplication app(argc, argv);
    const QStringList lista = QCoreApplication::arguments().mid(1);

    Argumentos a;
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QString& arg = lista[i];
        // valor takes the next word as the option's value and advances i past it. It returns false
        // when the option is the last word.
        const auto valor = [&](QString& destino) {
            if (i + 1 >= lista.size()) return false;
            destino = lista[++i];
            return true;
        };
        if (arg == QLatin1String("--sim")) {
            a.sim = true;
        } else if (arg == QLatin1String("--pagina-codigo")) {
            // A code page that is missing or only blanks is refused, not passed on empty.
            if (!valor(a.opcoes.paginaCodigo) || a.opcoes.paginaCodigo.trimmed().isEmpty())
                return uso(QStringLiteral("--pagina-codigo pede uma página de código"));
        } else if (arg == QLatin1String("--deslocamento-antigo")) {
            QString texto;
            bool ok = false;
            // A missing value leaves ok false. So do non-numeric text and anything outside 1 to
            // 64, and each of these is refused.
            const int n = valor(texto) ? texto.toInt(&ok) : 0;
            if (!ok || n < 1 || n > 64) return uso(QStringLiteral("--deslocamento-antigo pede um número de 1 a 64"));
            a.deslocamentoAntigo = n;
        } else if (arg == QLatin1String("--")) {
            // "--" ends the options: every later word is positional, even one that starts with
            // "--".
            a.posicionais << lista.mid(i + 1);
            break;
        } else if (arg.startsWith(QLatin1String("--"))) {
            // Only words starting with "--" are treated as options, so a word like "-x" becomes a
            // positional path.
            return uso(QStringLiteral("opção desconhecida: %1").arg(arg));
        } else {
            a.posicionais << arg;
        }
    }

    // With one path, --sim and --deslocamento-antigo are allowed and the installation is converted
    // in place.
    if (a.posicionais.size() == 1) return importarInstalacaoAntiga(a);
    if (a.posicionais.size() != 2) return uso(QStringLiteral("informe um arquivo do Access e o banco novo, ou uma pasta ELOVIA3"));
    // With two paths, the installation-only options are refused rather than silently ignored.
    if (a.sim || a.deslocamentoAntigo)
        return uso(QStringLiteral("--sim e --deslocamento-antigo valem só para a conversão de uma instalação"));
    return importarArquivo(a);
}
