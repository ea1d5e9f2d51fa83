// painel-instalar [--demo] DESTINO: makes DESTINO/ELOVIA3 a complete installation, with --demo also
// a working school ESCOLA1.
#include "install/escola_demo.h"
#include "install/falha_instalacao.h"
#include "install/instalador.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream saida(stdout);
    QTextStream erros(stderr);

    painel::instalacao::OpcoesInstalacao opcoes;
    QStringList destinos;
    for (const QString& argumento : app.arguments().mid(1)) {
        if (argumento == QLatin1String("--demo"))
            opcoes.demo = true;
        else
            destinos << argumento;
    }
    if (destinos.size() != 1 || destinos[0].startsWith(QLatin1Char('-'))) {
        erros << "Uso: painel-instalar [--demo] DESTINO\n"
              << "Cria a pasta ELOVIA3 dentro de DESTINO; com --demo, também a escola de demonstração "
              << painel::instalacao::PastaEscolaDemo << ".\n";
        return 1;
    }
    opcoes.destino = QDir::fromNativeSeparators(destinos[0]);
    opcoes.pastaProgramas = QCoreApplication::applicationDirPath();
    opcoes.anoAtual = QDate::currentDate().year();

    try {
        const QString pasta = painel::instalacao::instalar(opcoes);
        saida << "Instalação criada em " << QDir::toNativeSeparators(pasta) << ".\n";
        if (opcoes.demo)
            saida << "Escola de demonstração: " << painel::instalacao::PastaEscolaDemo << ".\n";
        return 0;
    } catch (const painel::instalacao::FalhaInstalacao& falha) {
        erros << falha.mensagem() << '\n' << "A instalação não foi feita.\n";
        return 1;
    }
}
