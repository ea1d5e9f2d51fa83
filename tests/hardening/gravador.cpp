// The writer that the fault tests kill, starve of disk or run without permission. Each writer
// of plain files is called over and over with two contents in turn, so that a kill at any moment
// finds it somewhere inside a write. Usage:
//   painel-gravador-falhas repetir PASTA      writes until killed
//   painel-gravador-falhas uma-vez PASTA      one write each, printing "nome resultado" per line
//   painel-gravador-falhas sonda              ends at once: whether this user can run it at all
#include "gravador_comum.h"

#include "platform/erro.h"
#include "platform/ini.h"
#include "platform/registro_fixo.h"
#include "platform/texto.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <cstdio>
#include <exception>
#include <functional>

using namespace painel;
using namespace painel::falhas;

namespace {

// What one write gave: "ok", "falso" (GravarIni), the error number raised or, for any other
// exception, "excecao" and its text.
QString resultado(const std::function<bool()>& gravar) {
    try {
        return gravar() ? QStringLiteral("ok") : QStringLiteral("falso");
    } catch (const Erro& e) {
        return QString::number(e.numero());
    } catch (const std::exception& e) {
        return QStringLiteral("excecao ") + QString::fromLocal8Bit(e.what());
    }
}

void gravarTodos(const QString& pasta, int vez, const std::function<void(const char*, const QString&)>& informar) {
    const QChar letra = vez % 2 == 0 ? u'A' : u'B';
    informar("ini", resultado([&] {
        return GravarIni(SecaoIni, ChaveIni, QString(ValorIniTamanho, letra), pasta + u'/' + NomeIni);
    }));
    informar("registro", resultado([&] {
        registro_fixo::gravar(pasta + u'/' + NomeRegistro, LarguraRegistro, QString(LarguraRegistro, letra));
        return true;
    }));
    informar("linhas", resultado([&] {
        texto::gravarLinhas(pasta + u'/' + NomeLinhas, QStringList(QuantidadeLinhas, QString(LarguraLinha, letra)));
        return true;
    }));
    informar("log", resultado([&] {
        texto::acrescentarLinha(pasta + u'/' + NomeLog, linhaDeLog(vez));
        return true;
    }));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Each result reaches the pipe as it is printed: a writer that dies half-way still shows
    // what it did before.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc == 2 && QByteArrayView(argv[1]) == "sonda")
        return 0;
    if (argc != 3)
        return 2;
    const QString modo = QString::fromLocal8Bit(argv[1]);
    const QString pasta = QString::fromLocal8Bit(argv[2]);
    if (modo == QLatin1String("uma-vez")) {
        gravarTodos(pasta, 0, [](const char* nome, const QString& r) {
            std::printf("%s %s\n", nome, qPrintable(r));
        });
        return 0;
    }
    // Killed writers start over: a random first version keeps both versions replacing each other.
    for (int vez = int(QRandomGenerator::global()->bounded(2));; ++vez)
        gravarTodos(pasta, vez, [](const char*, const QString&) {});
}
