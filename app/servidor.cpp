// painel-servidor: moves an installation's databases onto a PostgreSQL server and back.
//
//   painel-servidor --programa PASTA_ELOVIA3 --para URI
//   painel-servidor --programa PASTA_ELOVIA3 --para-arquivos
//
// Exit status: 0 moved; 1 failed, everything undone; 2 refused before anything changed.
#include "platform/plataforma_terminal.h"
#include "platform/sobre_programa.h"
#include "servidor/mudanca.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace painel;
using namespace painel::servidor;

namespace {

// The same text answers --help and closes every refusal printed by uso.
const QString TextoUso = QStringLiteral(
    "Uso: painel-servidor --programa PASTA_ELOVIA3 --para URI\n"
    "     painel-servidor --programa PASTA_ELOVIA3 --para-arquivos\n"
    "\n"
    "Com --para, leva os bancos de dados da instalação ao servidor PostgreSQL que URI indica\n"
    "(por exemplo postgresql://elovia@servidor/elovia, sem senha: ela fica no ~/.pgpass ou em\n"
    "PGPASSWORD). Cada banco é copiado e conferido valor a valor; só então o PAINEL.INI passa a\n"
    "indicar o servidor e os arquivos vão para ELOVIA\\EMERGENCIA\\SERVIDOR-<data-hora>.\n"
    "Com --para-arquivos, traz os bancos do servidor de volta a arquivos e o PAINEL.INI deixa de\n"
    "indicar o servidor; os bancos continuam no servidor.\n"
    "Feche o programa em todos os micros antes.\n"
    "\n"
    "  --programa PASTA_ELOVIA3    a pasta do programa (C:\\ELOVIA3 ou uma pasta do sistema)\n"
    "  --help, --version\n"
    "\n"
    "Saída: 0 feito; 1 falhou e nada foi alterado; 2 recusado (nada foi alterado).\n");

// Every command-line problem returns Recusado, the refusal status the help text gives as 2, before
// anything has been touched.
int uso(const QString& problema) {
    avisosDoTerminal() << "painel-servidor: " << problema << "\n" << TextoUso << Qt::flush;
    return Recusado;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto resposta = responderVersaoOuAjuda(argc, argv, "painel-servidor", TextoUso))
        return *resposta;
    QCoreApplication app(argc, argv);
    const QStringList lista = QCoreApplication::arguments().mid(1);

    PedidoMudanca pedido;
    bool paraArquivos = false;
    // Options may come in any order, and a repeated one keeps its last value. A flag without its
    // value, such as "--para" as the last argument, fails temValor and is refused as unexpected.
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QString& arg = lista[i];
        const bool temValor = i + 1 < lista.size();
        if (arg == QLatin1String("--programa") && temValor)
            pedido.pasta = lista[++i];
        else if (arg == QLatin1String("--para") && temValor)
            pedido.uri = lista[++i];
        else if (arg == QLatin1String("--para-arquivos"))
            paraArquivos = true;
        else
            return uso(QStringLiteral("argumento inesperado: %1").arg(arg));
    }
    if (pedido.pasta.isEmpty())
        return uso(QStringLiteral("informe a pasta do programa com --programa"));
    // Exactly one target is needed. --para-arquivos together with a URI, or neither, is refused,
    // and a URI of only spaces counts as absent.
    if (paraArquivos == !pedido.uri.trimmed().isEmpty())
        return uso(QStringLiteral("informe --para URI ou --para-arquivos (um dos dois)"));

    // Progress lines go to standard output; only the failure reason goes to the error stream.
    pedido.informar = [](const QString& linha) { saidaDoTerminal() << linha << Qt::endl; };
    const ResultadoMudanca resultado = paraArquivos ? mudarParaArquivos(pedido) : mudarParaServidor(pedido);
    // The exit status is resultado.saida itself, so the mudanca functions decide between moved,
    // failed and refused.
    if (resultado.saida != Mudado)
        avisosDoTerminal() << "painel-servidor: " << resultado.motivo << Qt::endl;
    return resultado.saida;
}
