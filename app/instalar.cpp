// painel-instalar [--demo] [--chave-publica CHAVE] DESTINO: makes DESTINO/ELOVIA3 a complete
// installation, with --demo also a working school ESCOLA1. CHAVE is the vendor's public key for
// update files; --demo without one makes a key pair and leaves its secret key beside ELOVIA3.
#include "install/escola_demo.h"
#include "install/falha_instalacao.h"
#include "install/instalador.h"
#include "platform/erro.h"
#include "updates/assinatura.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTextStream>
#include <optional>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream saida(stdout);
    QTextStream erros(stderr);

    painel::instalacao::OpcoesInstalacao opcoes;
    QStringList destinos;
    bool chaveValida = true;
    const QStringList argumentos = app.arguments().mid(1);
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        if (argumentos[i] == QLatin1String("--demo")) {
            opcoes.demo = true;
        } else if (argumentos[i] == QLatin1String("--chave-publica") && i + 1 < argumentos.size()) {
            opcoes.chavePublica = argumentos[++i];
            chaveValida = painel::assinatura::deTexto(opcoes.chavePublica, painel::assinatura::TamanhoChavePublica).has_value();
        } else {
            destinos << argumentos[i];
        }
    }
    if (destinos.size() != 1 || destinos[0].startsWith(QLatin1Char('-')) || !chaveValida) {
        if (!chaveValida)
            erros << "A chave pública não é uma chave de painel-assinar.\n";
        erros << "Uso: painel-instalar [--demo] [--chave-publica CHAVE] DESTINO\n"
              << "Cria a pasta ELOVIA3 dentro de DESTINO; com --demo, também a escola de demonstração "
              << painel::instalacao::PastaEscolaDemo << ".\n"
              << "CHAVE é a chave pública que painel-assinar --nova-chave escreve; sem ela nenhuma atualização é "
                 "instalada. Com --demo e sem CHAVE, um par de chaves de demonstração é criado.\n";
        return 1;
    }
    opcoes.destino = QDir::fromNativeSeparators(destinos[0]);
    opcoes.pastaProgramas = QCoreApplication::applicationDirPath();
    opcoes.anoAtual = QDate::currentDate().year();
    std::optional<painel::assinatura::ParDeChaves> parDemo;
    if (opcoes.demo && opcoes.chavePublica.isEmpty()) {
        parDemo = painel::assinatura::novoPar();
        opcoes.chavePublica = painel::assinatura::paraTexto(parDemo->publica);
    }

    try {
        const QString pasta = painel::instalacao::instalar(opcoes);
        saida << "Instalação criada em " << QDir::toNativeSeparators(pasta) << ".\n";
        if (opcoes.demo)
            saida << "Escola de demonstração: " << painel::instalacao::PastaEscolaDemo << ".\n";
    } catch (const painel::instalacao::FalhaInstalacao& falha) {
        erros << falha.mensagem() << '\n' << "A instalação não foi feita.\n";
        return 1;
    }
    // Outside ELOVIA3, which every workstation reads: the secret key is the vendor's, not the school's.
    if (parDemo) {
        const QString secreta = QDir(opcoes.destino).absoluteFilePath(QStringLiteral("chave-demo.secreta"));
        try {
            painel::assinatura::gravarChaveSecreta(secreta, parDemo->secreta);
        } catch (const painel::Erro& erro) {
            erros << erro.descricao() << '\n';
            return 1;
        }
        saida << "Chave secreta de demonstração (para painel-assinar): " << QDir::toNativeSeparators(secreta) << ".\n";
    }
    return 0;
}
