// painel-instalar [--demo] [--chave-publica CHAVE] [--servidor URI] DESTINO: makes DESTINO/ELOVIA3 a
// complete installation, with --demo also a working school ESCOLA1. CHAVE is the vendor's public key for
// update files; --demo without one makes a key pair and leaves its secret key beside ELOVIA3. With
// --servidor the new installation's databases are then moved onto that PostgreSQL server, as
// painel-servidor --para does.
// painel-instalar --senha-master PASTA_ELOVIA3 sets or resets the master password of that
// installation's school.
// painel-instalar --configurar-estacao UNIDADES PROGRAMA writes this workstation's settings file.
#include "install/configuracao_estacao.h"
#include "install/escola_demo.h"
#include "install/falha_instalacao.h"
#include "install/instalador.h"
#include "install/senha_master_servidor.h"
#include "data/postgres/conexao_pg.h"
#include "platform/erro.h"
#include "platform/estacao.h"
#include "platform/plataforma_terminal.h"
#include "platform/sobre_programa.h"
#include "servidor/mudanca.h"
#include "startup/estado.h"
#include "startup/inicio.h"
#include "updates/assinatura.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTextStream>
#include <optional>

namespace {

// The start-up runs as the program's does (messages on the error stream), so that the password
// lands where the program looks for it; where the program shows its menu this one asks for it.
int definirSenhaMaster(const QString& pastaElovia3) {
    using namespace painel;
    // The start-up fills estado with the installation found in that folder; definirSenhaMaster
    // writes through it.
    Estado estado;
    // The status stays 1 unless the password is actually written; every other outcome leaves it as
    // is.
    int codigo = 1;
    PlataformaTerminal plataforma(pastaProgramaDoArgumento(pastaElovia3), [&] {
        // A missing answer becomes an empty string and goes to definirSenhaMaster as such.
        const std::optional<QString> senha = senhaDaEntrada(QStringLiteral("Nova senha master: "));
        std::optional<QString> confirmacao;
        // The second prompt is asked only at a terminal. Off one, confirmacao stays empty and the
        // single line read from standard input is all there is.
        if (entradaEhTerminal())
            confirmacao = senhaDaEntrada(QStringLiteral("Confirme a nova senha master: ")).value_or(QString());
        try {
            // Each of the three outcomes prints its own message, and only Gravada turns the status
            // to 0.
            switch (instalacao::definirSenhaMaster(estado, senha.value_or(QString()), confirmacao)) {
            case instalacao::SenhaMasterDefinida::Gravada:
                saidaDoTerminal() << "Senha master gravada." << Qt::endl;
                codigo = 0;
                return;
            case instalacao::SenhaMasterDefinida::Vazia:
                avisosDoTerminal() << "A senha master não pode ficar em branco. Nada foi gravado." << Qt::endl;
                return;
            case instalacao::SenhaMasterDefinida::NaoConferem:
                avisosDoTerminal() << "As senhas não conferem. Nada foi gravado." << Qt::endl;
                return;
            }
        } catch (const Erro& erro) {
            // A write failure keeps status 1 and reports the Erro's description.
            avisosDoTerminal() << "Não foi possível gravar a senha master: " << erro.descricao() << Qt::endl;
        }
    }, codigo);
    // The callback runs inside executar, so `codigo` holds its outcome once this returns.
    Inicio(estado, plataforma).executar();
    return codigo;
}

int configurarEstacao(const QString& unidades, const QString& programa) {
    using namespace painel;
    try {
        // A rejected drive map or program folder arrives as FalhaInstalacao; its message is shown
        // and nothing counts as done.
        instalacao::configurarEstacao({unidades, programa});
    } catch (const instalacao::FalhaInstalacao& falha) {
        avisosDoTerminal() << falha.mensagem() << Qt::endl;
        return 1;
    }
    saidaDoTerminal() << "Configuração da estação gravada em " << estacao::arquivoConfiguracao() << '.' << Qt::endl;
    // The optional is empty when the settings file is not the system one (ELOVIA_CONF points
    // elsewhere). The nightly service then never reads these folders, and the message says so.
    if (const auto pastasDoBackup = instalacao::arquivoPastasDoBackup())
        saidaDoTerminal() << "Pastas do backup noturno em " << *pastasDoBackup
                          << " (depois de mudá-las: systemctl daemon-reload)." << Qt::endl;
    else
        saidaDoTerminal() << "As pastas do backup noturno não foram gravadas: o serviço elovia-backup lê "
                          << estacao::arquivoConfiguracaoDoSistema() << ", não este arquivo (ELOVIA_CONF)." << Qt::endl;
    return 0;
}

// The new installation's databases onto the server; the files installation stays when they cannot go.
int levarAoServidor(const QString& pastaElovia3, const QString& uri) {
    using namespace painel;
    servidor::PedidoMudanca pedido;
    pedido.pasta = pastaElovia3;
    pedido.uri = uri;
    // Each step of the move is printed as it happens on the output stream.
    pedido.informar = [](const QString& linha) { saidaDoTerminal() << linha << Qt::endl; };
    const servidor::ResultadoMudanca resultado = servidor::mudarParaServidor(pedido);
    // Anything short of Mudado exits with 1, even though the installation itself exists. The
    // message names the painel-servidor command that moves it later.
    if (resultado.saida == servidor::Mudado)
        return 0;
    avisosDoTerminal() << resultado.motivo << Qt::endl
                       << "A instalação ficou com os bancos em arquivos; leve-a ao servidor com painel-servidor "
                          "--programa " << QDir::toNativeSeparators(pastaElovia3) << " --para URI." << Qt::endl;
    return 1;
}

const QString Ajuda = QStringLiteral(
    "Uso: painel-instalar [--demo] [--chave-publica CHAVE] [--servidor URI] DESTINO\n"
    "     painel-instalar --senha-master PASTA_ELOVIA3\n"
    "     painel-instalar --configurar-estacao UNIDADES PROGRAMA\n"
    "Cria a pasta ELOVIA3 dentro de DESTINO; com --demo, também a escola de demonstração ESCOLA1.\n"
    "CHAVE é a chave pública que painel-assinar --nova-chave escreve; sem ela nenhuma atualização é "
    "instalada. Com --demo e sem CHAVE, um par de chaves de demonstração é criado.\n"
    "--servidor leva em seguida os bancos da instalação ao servidor PostgreSQL que URI indica (sem senha: "
    "ela fica no ~/.pgpass ou em PGPASSWORD), como painel-servidor --para: os arquivos vão para a pasta "
    "de emergência e o PAINEL.INI passa a indicar o servidor.\n"
    "--senha-master grava ou troca a senha master da escola da instalação em PASTA_ELOVIA3 (a pasta do "
    "programa, como em painel-backup --programa), sem pedir a atual: no terminal ela é digitada duas "
    "vezes, sem eco; fora dele, é lida uma linha da entrada padrão.\n"
    "--configurar-estacao grava a configuração desta estação (/etc/elovia/painel.conf): UNIDADES como "
    "'C=/srv/elovia/c;D=/mnt/backup' e PROGRAMA a pasta do programa, como 'C:\\ELOVIA3'; e as pastas "
    "que o backup noturno pode gravar.\n"
    "Status de saída: 0 feito; 1 nada foi feito.\n");

}  // namespace

int main(int argc, char** argv) {
    if (const auto codigo = painel::responderVersaoOuAjuda(argc, argv, "painel-instalar", Ajuda))
        return *codigo;
    QCoreApplication app(argc, argv);
    QTextStream saida(stdout);
    QTextStream erros(stderr);

    painel::instalacao::OpcoesInstalacao opcoes;
    QStringList destinos;
    bool chaveValida = true;
    QString servidorBanco;
    const QStringList argumentos = app.arguments().mid(1);
    // Both special modes need an exact count of words and are matched before the general loop, so
    // their folder is never taken as DESTINO.
    if (argumentos.size() == 2 && argumentos[0] == QLatin1String("--senha-master"))
        return definirSenhaMaster(argumentos[1]);
    if (argumentos.size() == 3 && argumentos[0] == QLatin1String("--configurar-estacao"))
        return configurarEstacao(argumentos[1], argumentos[2]);
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        if (argumentos[i] == QLatin1String("--demo")) {
            opcoes.demo = true;
        } else if (argumentos[i] == QLatin1String("--chave-publica") && i + 1 < argumentos.size()) {
            opcoes.chavePublica = argumentos[++i];
            // The key is checked as it is read; a later --chave-publica replaces both the key and
            // the result of this check.
            chaveValida = painel::assinatura::chavesDeTexto(opcoes.chavePublica).has_value();
        } else if (argumentos[i] == QLatin1String("--servidor") && i + 1 < argumentos.size()) {
            servidorBanco = argumentos[++i].trimmed();
        } else {
            // Unknown options also land here and are refused below by their leading '-' or by a
            // second destination.
            destinos << argumentos[i];
        }
    }
    // Refused before anything is made: the installation would otherwise stay in files.
    const bool servidorComSenha = painel::uriComSenha(servidorBanco);
    // The run is refused when there is not exactly one destination, the destination starts with
    // '-', the key is invalid, or the server URI holds a password. These checks run before
    // instalar creates anything.
    if (destinos.size() != 1 || destinos[0].startsWith(QLatin1Char('-')) || !chaveValida || servidorComSenha) {
        if (!chaveValida)
            erros << "A chave pública não é uma chave de painel-assinar.\n";
        if (servidorComSenha)
            erros << "O endereço do servidor não pode conter a senha: guarde-a no arquivo de senhas do PostgreSQL "
                     "(~/.pgpass) ou em PGPASSWORD.\n";
        erros << Ajuda;
        return 1;
    }
    // Backslashes become '/', so a destination typed with native separators still works.
    opcoes.destino = QDir::fromNativeSeparators(destinos[0]);
    opcoes.pastaProgramas = painel::estacao::pastaDosProgramas();
    opcoes.anoAtual = QDate::currentDate().year();
    std::optional<painel::assinatura::ParDeChaves> parDemo;
    // A demonstration key pair is made only for --demo without a key; a key given on the command
    // line is always kept.
    if (opcoes.demo && opcoes.chavePublica.isEmpty()) {
        parDemo = painel::assinatura::novoPar();
        opcoes.chavePublica = painel::assinatura::paraTexto(parDemo->publica);
    }

    QString pasta;
    try {
        // instalar returns the ELOVIA3 folder it created; this is also the folder later moved to
        // the server.
        pasta = painel::instalacao::instalar(opcoes);
        saida << "Instalação criada em " << QDir::toNativeSeparators(pasta) << ".\n";
        if (opcoes.demo)
            saida << "Escola de demonstração: " << painel::instalacao::PastaEscolaDemo << ".\n";
    } catch (const painel::instalacao::FalhaInstalacao& falha) {
        erros << falha.mensagem() << '\n' << "A instalação não foi feita.\n";
        return 1;
    }
    // Outside ELOVIA3, which every workstation reads: the secret key is the vendor's, not the school's.
    if (parDemo) {
        // The secret key goes into DESTINO, beside ELOVIA3 and not inside it.
        const QString secreta = QDir(opcoes.destino).absoluteFilePath(QStringLiteral("chave-demo.secreta"));
        try {
            // If the secret key cannot be written, the run ends with 1 even though the
            // installation was already made.
            painel::assinatura::gravarChaveSecreta(secreta, parDemo->secreta);
        } catch (const painel::Erro& erro) {
            erros << erro.descricao() << '\n';
            return 1;
        }
        saida << "Chave secreta de demonstração (para painel-assinar): " << QDir::toNativeSeparators(secreta) << ".\n";
    }
    // The flush puts this stream's lines on screen before levarAoServidor prints through the
    // terminal's separate stream, so the order is kept.
    saida.flush();
    // Without --servidor the run ends here with 0; with it, the exit status is whatever the move
    // to the server returns.
    return servidorBanco.isEmpty() ? 0 : levarAoServidor(pasta, servidorBanco);
}
