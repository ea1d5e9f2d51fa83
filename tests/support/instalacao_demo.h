/*
 * Builds a demo installation in a temporary folder and runs one program start against it.
 * InstalacaoDemo writes two placeholder executables, installs a demo of the given year into folder
 * "c" and then maps that folder as drive C:. A PartidaDemo made afterwards finds its program at
 * C:\ELOVIA3 through that mapping. PartidaDemo runs Inicio with the scripted platform and a fixed
 * clock.
 */
#pragma once

#include "install/instalador.h"
#include "platform/caminhos.h"
#include "plataforma_teste.h"
#include "startup/estado.h"
#include "startup/inicio.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

namespace painel::teste {

// A demo installation of year `ano` in a temporary folder mapped as drive C:.
struct InstalacaoDemo {
    QTemporaryDir raiz;
    QString unidadeC;

    explicit InstalacaoDemo(int ano) {
        unidadeC = raiz.filePath(QStringLiteral("c"));
        const QString programas = raiz.filePath(QStringLiteral("programas"));
        QDir().mkpath(programas);
        // Each placeholder only has to exist under its platform executable name; its content is
        // the literal bytes "programa".
        for (const char* nome : {"painel", "painel-modulo-demo"}) {
            QFile f(programas + QLatin1Char('/') + instalacao::nomeExecutavel(QLatin1String(nome)));
            f.open(QIODevice::WriteOnly);
            f.write("programa");
        }
        instalacao::OpcoesInstalacao opcoes;
        opcoes.destino = unidadeC;
        opcoes.pastaProgramas = programas;
        opcoes.demo = true;
        opcoes.anoAtual = ano;
        instalacao::instalar(opcoes);
        // The drive mapping is set after instalar, which is given the real folder path as destino.
        caminhos::definirUnidades(QStringLiteral("C=") + unidadeC);
    }
};

// One start of the program in C:\ELOVIA3 on a day of year `ano`, with the scripted platform.
struct PartidaDemo {
    PlataformaTeste plataforma;
    Estado estado;
    std::function<void()> antesDeRestaurar;
    bool encerrou = false;

    explicit PartidaDemo(int ano) {
        plataforma.programa = QStringLiteral("C:\\ELOVIA3");
        plataforma.relogio = QDateTime(QDate(ano, 3, 4), QTime(8, 30, 15));
    }
    void executar() {
        try {
            Inicio inicio(estado, plataforma);
            inicio.antesDeRestaurar = antesDeRestaurar;
            // PlataformaTeste::encerrar throws ProgramaEncerrado, so a start that ends the program
            // lands in the catch below and sets encerrou instead of failing the test.
            inicio.executar();
        } catch (const ProgramaEncerrado&) {
            encerrou = true;
        }
    }
    // The main menu counts as shown once form PAINEL was passed to mostrarModal.
    bool menuMostrado() const { return plataforma.modais.contains(QStringLiteral("PAINEL")); }
};

}  // namespace painel::teste
