// painel-restaurar --verificar ARQUIVO.ZIP [--programa PASTA_ELOVIA3]: reads an archive back and checks
// that it can be restored.
// painel-restaurar ARQUIVO.ZIP [--escola NOME | --banco ELOVIA3\ESCOLA1\ARQUIVO.MDB ...] [--programa PASTA_ELOVIA3]
// [--unidade X:] [--sim]: writes the archive's files back, those of the installation into the one of
// --programa (the executable's folder unless given), asking first unless --sim; --unidade puts every
// file below the root of drive X: instead (see MapaRestauracao).
// painel-restaurar --janela [PASTA_DOS_BACKUPS] [--unidade X:] [--programa PASTA_ELOVIA3]: the same in
// a window, on the archives of the given folder or else of the installation's backup folder.
// Exit status: 0 verified, or restored in full; 1 refused, declined or failed (nothing changed), or
// no backup folder for the window; 64 a wrong command line.
#include "backup/pasta_dos_backups.h"
#include "platform/caminhos.h"
#include "platform/erro.h"
#include "platform/estacao.h"
#include "platform/falha_na_janela.h"
#include "platform/plataforma_terminal.h"
#include "platform/sobre_programa.h"
#include "platform/texto.h"
#include "platform/traducao_qt.h"
#include "restore/restauracao.h"
#include "restore/restauracao_janela.h"

#include <QApplication>
#include <QTextStream>
#include <optional>

using namespace painel;

namespace {

// Both modes write through these two: results and the plan go to the output stream, help and
// failures to the error stream.
QTextStream& saida() { return saidaDoTerminal(); }
QTextStream& avisos() { return avisosDoTerminal(); }

// Only the shape is checked: two characters with a colon second. For example, "d:" passes and the
// caller stores it uppercased as "D:".
bool unidadeValida(const QString& unidade) { return unidade.size() == 2 && unidade[1] == u':'; }

// The installation of a command line without --programa; nothing (and the reason on the error
// stream) when this copy has none.
std::optional<QString> programaPadrao() {
    // The reason is printed here, so a caller that gets nothing only has to return its status.
    QString motivo;
    const auto programa = pastaProgramaPadrao(motivo);
    if (!programa)
        avisosDoTerminal() << motivo << Qt::endl;
    return programa;
}

// A database is named as the suite names its files, below CaminhoBase: "ELOVIA3\ESCOLA1\ARQUIVO.MDB"
// is ESCOLA1\ARQUIVO.MDB of the installation, whatever its folder is called. "" for another name.
QString bancoNaInstalacao(const QString& argumento) {
    // Example: "elovia3\escola1\Arquivo.mdb" becomes "escola1/Arquivo.mdb". The prefix test
    // ignores case and the rest keeps its case. "ELOVIA3\" alone gives "" because something must
    // follow the prefix.
    const QString nome = QString(argumento).replace(u'\\', u'/');
    const QString pasta = QStringLiteral("ELOVIA3/");
    return nome.startsWith(pasta, Qt::CaseInsensitive) && nome.size() > pasta.size() ? nome.mid(pasta.size()) : QString();
}

// The archive and the installation are kept here while parsing; main copies both into pedido only
// after the whole line is accepted.
struct Opcoes {
    QString arquivo;
    QString programa;
    bool verificar = false;
    bool sim = false;
    backup::PedidoRestauracao pedido;
};

// A value is taken only when it passes its own test. Otherwise the option falls to the last
// branch, so "--escola a/b" or "--unidade 1" makes the whole line wrong. --verificar names the
// archive only while none is named, and a second bare argument is refused. Repeated --banco adds
// to the list, while --escola, --unidade and --programa keep the last value.
bool lerOpcoes(const QStringList& argumentos, Opcoes& opcoes) {
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        const bool temValor = i + 1 < argumentos.size();
        if (a == QLatin1String("--verificar") && temValor && opcoes.arquivo.isEmpty()) {
            opcoes.verificar = true;
            opcoes.arquivo = argumentos[++i];
        } else if (a == QLatin1String("--escola") && temValor && caminhos::nomeSimples(argumentos[i + 1])) {
            opcoes.pedido.escola = argumentos[++i];
        } else if (a == QLatin1String("--banco") && temValor && !bancoNaInstalacao(argumentos[i + 1]).isEmpty()) {
            opcoes.pedido.bancos << bancoNaInstalacao(argumentos[++i]);
        } else if (a == QLatin1String("--unidade") && temValor && unidadeValida(argumentos[i + 1])) {
            opcoes.pedido.unidade = argumentos[++i].toUpper();
        } else if (a == QLatin1String("--programa") && temValor) {
            opcoes.programa = pastaProgramaDoArgumento(argumentos[++i]);
        } else if (a == QLatin1String("--sim")) {
            opcoes.sim = true;
        } else if (!a.startsWith(QLatin1String("--")) && opcoes.arquivo.isEmpty()) {
            opcoes.arquivo = a;
        } else {
            return false;
        }
    }
    // The line is accepted only if an archive is named, --escola and --banco are not both given,
    // and --verificar comes without a choice of school or databases and without --sim. --unidade
    // and --programa are allowed with --verificar.
    const bool escolha = !opcoes.pedido.escola.isEmpty() || !opcoes.pedido.bancos.isEmpty();
    return !opcoes.arquivo.isEmpty() && !(opcoes.pedido.escola.size() && opcoes.pedido.bancos.size()) &&
           (!opcoes.verificar || (!escolha && !opcoes.sim));
}

// The same text answers --help through responderVersaoOuAjuda and is printed by uso on a wrong
// line.
const QString Ajuda = QStringLiteral(
    "Uso: painel-restaurar --verificar ARQUIVO.ZIP [--programa PASTA_ELOVIA3]\n"
    "     painel-restaurar ARQUIVO.ZIP [--escola NOME | --banco ELOVIA3\\PASTA\\BANCO.MDB ...] [--programa PASTA_ELOVIA3]\n"
    "                      [--unidade X:] [--sim]\n"
    "     painel-restaurar --janela [PASTA_DOS_BACKUPS] [--unidade X:] [--programa PASTA_ELOVIA3]\n"
    "Sem --programa, a instalação restaurada é a pasta deste executável (a cópia de /usr/bin usa\n"
    "[INSTALACAO] Programa de /etc/elovia/painel.conf); com --unidade, tudo vai para baixo da raiz da\n"
    "unidade X:. Sem --sim, pergunta antes de substituir os arquivos instalados.\n"
    "Sem PASTA_DOS_BACKUPS, a janela mostra os da pasta de backup da instalação (parâmetro 3).\n"
    "Status de saída: 0 verificado ou restaurado; 1 recusado, desistido ou com falha; 64 linha de comando errada.\n");

// 64 is the status the help text gives for a wrong command line.
int uso() {
    avisos() << Ajuda;
    return 64;
}

// The result reads "N bytes de " followed by the date as day/month/year hour:minute.
QString descrever(std::uint64_t tamanho, const QDateTime& data) {
    return QStringLiteral("%1 bytes de %2").arg(tamanho).arg(data.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
}

// There is one line per item. "no servidor" wins over the installed size and date, and "não
// existe" is shown when neither holds. A note on another installation follows only when
// outraInstalacao returns text.
void mostrarPlano(const backup::PlanoRestauracao& plano) {
    for (const backup::ItemRestauracao& item : plano.itens) {
        saida() << item.logico << ": "
                << descrever(item.tamanho, item.data) << " no arquivo; instalado: "
                << (item.noServidor  ? QStringLiteral("no servidor")
                    : item.instalado ? descrever(item.tamanhoInstalado, item.dataInstalada)
                                     : QStringLiteral("não existe"))
                << Qt::endl;
    }
    if (const QString outra = backup::outraInstalacao(plano); !outra.isEmpty())
        saida() << outra << Qt::endl;
}

// Only an answer starting with s or S counts as yes. An empty line or end of input means no, which
// matches the "(s/N)" default.
bool confirmado() {
    saida() << "As outras estações devem sair do sistema antes da restauração.\n"
               "Substituir os arquivos instalados? (s/N) "
            << Qt::flush;
    QTextStream entrada(stdin);
    const QString resposta = entrada.readLine();
    return resposta.startsWith(u's', Qt::CaseInsensitive);
}

// This mode has its own parser: mid(2) drops the program name and "--janela". At most one folder
// is taken. Any other option, such as --sim or --escola, gives the help and 64.
int janela(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("painel-restaurar"));
    carregarTraducoesQt(app);
    const QStringList argumentos = QApplication::arguments().mid(2);
    QString pasta, unidade, programa;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        const bool temValor = i + 1 < argumentos.size();
        if (a == QLatin1String("--unidade") && temValor && unidadeValida(argumentos[i + 1]))
            unidade = argumentos[++i].toUpper();
        else if (a == QLatin1String("--programa") && temValor)
            programa = pastaProgramaDoArgumento(argumentos[++i]);
        else if (!a.startsWith(QLatin1String("--")) && pasta.isEmpty())
            pasta = a;
        else
            return uso();
    }
    // Started from the desktop menu: what stops the window is shown in one, not only on stderr.
    const auto falhar = [](const QString& texto) {
        avisos() << texto << Qt::endl;
        mostrarFalhaNaJanela(QStringLiteral("Restaurar backup do ELOVIA"), texto);
        return 1;
    };
    // The installation, when it was not given, comes from the settings file: named in what fails.
    QString origem;
    // The settings file is named in the failure message only for the packaged executable.
    // Otherwise origem stays empty.
    if (programa.isEmpty()) {
        QString motivo;
        const auto padrao = pastaProgramaPadrao(motivo);
        if (!padrao)
            return falhar(motivo);
        programa = *padrao;
        if (estacao::executavelDoPacote())
            origem = QStringLiteral(" ([INSTALACAO] Programa de %1)").arg(estacao::arquivoConfiguracao());
    }
    if (pasta.isEmpty()) {
        // A terminal platform on the installation is all pastaDosBackups needs to find the folder;
        // its callback does nothing here.
        PlataformaTerminal plataforma(programa, [] {}, 1);
        pasta = backup::pastaDosBackups(plataforma);
        if (pasta.isEmpty())
            return falhar(QStringLiteral("A instalação em %1%2 não tem pasta de backup (parâmetro 3 da configuração "
                                         "avançada): indique a pasta, painel-restaurar --janela PASTA_DOS_BACKUPS.")
                              .arg(programa, origem));
    }
    // An Erro raised while building the dialog is shown with its number and description and gives
    // 1. Otherwise the status is whatever the event loop returns.
    try {
        backup::JanelaRestauracao dialogo(pasta, programa, unidade);
        dialogo.show();
        return app.exec();
    } catch (const Erro& e) {
        return falhar(QStringLiteral("%1: %2 - %3").arg(pasta, QString::number(e.numero()), e.descricao()));
    }
}

}  // namespace

// Version and help are answered before any application object exists. --janela is routed off
// before the QCoreApplication below, because janela makes its own QApplication and Qt allows one
// application object per process.
int main(int argc, char** argv) {
    if (const auto codigo = responderVersaoOuAjuda(argc, argv, "painel-restaurar", Ajuda))
        return *codigo;
    if (argc >= 2 && QByteArray(argv[1]) == "--janela")
        return janela(argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("painel-restaurar"));
    Opcoes opcoes;
    // mid(1) drops the program name; a refused line never reaches planning.
    if (!lerOpcoes(QCoreApplication::arguments().mid(1), opcoes))
        return uso();
    opcoes.pedido.arquivo = opcoes.arquivo;
    // Without --programa the default installation is used. Failing to find it gives 1, not 64, and
    // programaPadrao has already printed the reason.
    if (opcoes.programa.isEmpty()) {
        const auto padrao = programaPadrao();
        if (!padrao)
            return 1;
        opcoes.programa = *padrao;
    }
    opcoes.pedido.programa = opcoes.programa;

    // Planning runs for both --verificar and a restore. Any Erro or std::exception stops here with
    // 1 and the archive name, before anything is written.
    backup::PlanoRestauracao plano;
    try {
        plano = backup::planejarRestauracao(opcoes.pedido);
    } catch (const Erro& e) {
        avisos() << opcoes.arquivo << ": " << e.numero() << " - " << e.descricao() << Qt::endl;
        return 1;
    } catch (const std::exception& e) {
        avisos() << opcoes.arquivo << ": " << QString::fromLocal8Bit(e.what()) << Qt::endl;
        return 1;
    }
    // Verifying ends here with 0 after counting the plan's items and naming its schools, so
    // restaurar is never called.
    if (opcoes.verificar) {
        saida() << opcoes.arquivo << ": "
                << texto::contagem(qsizetype(plano.itens.size()), QStringLiteral("arquivo verificado"),
                                   QStringLiteral("arquivos verificados"))
                << ", sem defeito; escolas: "
                << plano.escolas.join(QStringLiteral(", ")) << Qt::endl;
        return 0;
    }
    mostrarPlano(plano);
    // --sim skips the question. A no returns before restaurar, so the installed files are
    // untouched.
    if (!opcoes.sim && !confirmado()) {
        avisos() << "Restauração cancelada; nada foi alterado." << Qt::endl;
        return 1;
    }
    const backup::ResultadoRestauracao r = backup::restaurar(opcoes.pedido, plano);
    // On failure, the emergency folder is named when restaurar filled it, so the files it had
    // already set aside can be found.
    if (!r.feito) {
        avisos() << "Restauração não feita: " << r.erro << Qt::endl;
        if (!r.pastaEmergencia.isEmpty())
            avisos() << "Os arquivos anteriores estão guardados em " << r.pastaEmergencia << Qt::endl;
        return 1;
    }
    saida() << texto::contagem(r.restaurados.size(), QStringLiteral("arquivo restaurado"), QStringLiteral("arquivos restaurados"))
            << "; "
            << texto::contagem(r.copiasGuardadas, QStringLiteral("anterior guardado"), QStringLiteral("anteriores guardados"))
            << " em " << r.pastaEmergencia << Qt::endl;
    for (const QString& guardado : r.guardadosNoServidor)
        saida() << "Banco de dados anterior guardado no servidor como " << guardado << Qt::endl;
    // These warnings go to the error stream, but the restore still counts as done and exits 0.
    for (const QString& aviso : r.bancosDoAccess)
        avisos() << aviso << Qt::endl;
    return 0;
}
