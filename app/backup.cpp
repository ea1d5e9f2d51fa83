// painel-backup [--programa PASTA]: the backup of the menu's "Iniciar o Backup" without windows,
// for a scheduled daily run; painel-backup --verificar ARQUIVO.ZIP reads an archive back.
// Exit status: 0 the archive was written and verified with every file; 2 written and verified, but
// files were left out (listed in the error log); 1 no archive was made, or the one checked is bad.
#include "archive/conferencia_zip.h"
#include "archive/status_zip.h"
#include "backup/backup_agendado.h"
#include "platform/erro.h"
#include "platform/plataforma_terminal.h"
#include "platform/sobre_programa.h"
#include "startup/estado.h"
#include "startup/inicio.h"

#include <QCoreApplication>
#include <QTextStream>
#include <algorithm>
#include <unistd.h>

using namespace painel;

namespace {

// Both streams are the terminal platform's, so the progress bar, the final message and the failure
// lines share its output and error streams.
QTextStream& saida() { return saidaDoTerminal(); }
QTextStream& avisos() { return avisosDoTerminal(); }

// One line per archived file, or a bar redrawn in place on a terminal.
class Progresso {
public:
    // `terminal` chooses the mode: true redraws one bar in place, false prints one plain line per
    // finished event, which suits a log from a scheduled run.
    explicit Progresso(bool terminal) : terminal_(terminal) {}

    void mostrar(const QString& status) {
        using namespace backup;
        const int acao = AcaoZip(status);
        const QString arquivo = NomeArquivoZip(status);
        if (!terminal_) {
            // Off a terminal, only Zipado, Erro and Testado are printed. The running percentages
            // of the other actions are dropped, so the log holds one line per file.
            if (acao == acoes::Zipado || acao == acoes::Erro || acao == acoes::Testado)
                saida() << NomeDaAcao(acao) << ' ' << arquivo << Qt::endl;
            return;
        }
        // Fields 3 and 5 of the '|'-separated status are the file's number and the total count of
        // files. A missing or non-numeric field reads as 0.
        const int numero = ExtrairCampo(status, QStringLiteral("|"), 3).toInt();
        const int total = ExtrairCampo(status, QStringLiteral("|"), 5).toInt();
        const int percentual = PercentualZip(status);
        // While testing, the percentage already covers the whole archive. Otherwise each file is
        // worth 100/total; for example, file 3 of 4 at 50% gives (2*100+50)/4 = 62. A total of 0
        // uses the percentage as it is, which avoids dividing by zero.
        const int geral = acao == acoes::Testando || acao == acoes::Testado || total == 0
                              ? percentual
                              : ((numero - 1) * 100 + percentual) / total;
        constexpr int Largura = 30;
        // The clamp keeps the bar within its 30 cells: 62% gives 62*30/100 = 18 '#' and 12 '.'.
        const int cheios = std::clamp(geral, 0, 100) * Largura / 100;
        const QString linha = QStringLiteral("[%1%2] %3% %4 %5")
                                  .arg(QString(cheios, u'#'), QString(Largura - cheios, u'.'))
                                  .arg(geral, 3)
                                  .arg(NomeDaAcao(acao), arquivo);
        // '\r' goes back to the start of the line. Padding to 110 columns covers a longer previous
        // line, and cutting at 110 keeps the bar from wrapping onto a second line.
        saida() << '\r' << linha.left(110).leftJustified(110) << Qt::flush;
        emLinha_ = true;
    }
    // Call this before printing anything else, or the text would be appended to the bar's line.
    void terminar() {
        if (emLinha_)
            saida() << Qt::endl;
        emLinha_ = false;
    }

private:
    bool terminal_;
    bool emLinha_ = false;
};

int verificar(const QString& arquivo) {
    Progresso progresso(::isatty(STDOUT_FILENO));
    try {
        // The callback gets only a percentage. The status is built as Testando with 0 for the file
        // number and total, so mostrar shows that percentage as the whole.
        const int entradas = backup::conferirArquivoZip(arquivo, [&](int percentual) {
            progresso.mostrar(backup::montarStatus(backup::acoes::Testando, 0, arquivo, 0, 0, percentual));
        });
        progresso.terminar();
        saida() << arquivo << ": " << entradas << " arquivos verificados, sem defeito." << Qt::endl;
        return 0;
    } catch (const Erro& e) {
        // The bar is ended first, so the error number and description start on a line of their
        // own.
        progresso.terminar();
        avisos() << arquivo << ": " << e.numero() << " - " << e.descricao() << Qt::endl;
        return 1;
    }
}

const QString Ajuda = QStringLiteral(
    "Uso: painel-backup [--programa PASTA_ELOVIA3]\n"
    "     painel-backup --verificar ARQUIVO.ZIP\n"
    "Faz o backup da instalação na pasta de backup do parâmetro 3, sem janelas, e o confere.\n"
    "Sem --programa, a pasta do programa é a deste executável; a cópia de /usr/bin usa a de\n"
    "[INSTALACAO] Programa do arquivo de configuração da estação (/etc/elovia/painel.conf).\n"
    "Status de saída: 0 backup completo; 2 feito, mas com arquivos de fora; 1 nenhum backup feito\n"
    "(com --verificar: o arquivo tem defeito ou não existe); 64 linha de comando errada.\n");

int uso() {
    avisos() << Ajuda;
    // 64 sets a bad command line apart from the backup's own statuses 0, 1 and 2.
    return 64;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto codigo = responderVersaoOuAjuda(argc, argv, "painel-backup", Ajuda))
        return *codigo;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("painel-backup"));
    const QStringList argumentos = QCoreApplication::arguments().mid(1);
    // Checking an archive skips the start-up entirely, so it needs no installation folder.
    if (argumentos.size() == 2 && argumentos[0] == QLatin1String("--verificar"))
        return verificar(argumentos[1]);
    QString programa;
    if (argumentos.size() == 2 && argumentos[0] == QLatin1String("--programa")) {
        programa = pastaProgramaDoArgumento(argumentos[1]);
    } else if (!argumentos.isEmpty()) {
        return uso();
    } else {
        QString motivo;
        // When no folder can be found, motivo explains why, and the run ends as NaoFeito without
        // starting anything.
        const auto padrao = pastaProgramaPadrao(motivo);
        if (!padrao) {
            avisos() << motivo << Qt::endl;
            return backup::BackupAgendado::NaoFeito;
        }
        programa = *padrao;
    }

    Estado estado;
    // The code stays NaoFeito unless the start-up reaches the callback below, which overwrites it.
    int codigo = backup::BackupAgendado::NaoFeito;
    // The start-up runs as the program's does, with messages on the error stream; where the
    // program shows its menu this one makes the backup.
    PlataformaTerminal plataforma(programa, [&] {
        Progresso progresso(::isatty(STDOUT_FILENO));
        const backup::BackupAgendado fim =
            backup::fazerBackupAgendado(estado, QDate::currentDate(), [&](const QString& s) { progresso.mostrar(s); });
        progresso.terminar();
        // The failures are listed after the bar is ended, one per line on the error stream, before
        // the summary.
        for (const backup::FalhaBackup& falha : fim.resultado.falhas)
            avisos() << falha.numero << " - " << falha.descricao << Qt::endl;
        (fim.codigo == backup::BackupAgendado::Completo ? saida() : avisos()) << fim.mensagem << Qt::endl;
        codigo = fim.codigo;
    }, backup::BackupAgendado::NaoFeito);
    // executar drives the start-up and, where the menu would be, the callback. `codigo` is read
    // only after it returns.
    Inicio(estado, plataforma).executar();
    return codigo;
}
