// The writer that the fault tests kill, starve of disk or run without permission. Each writer
// of plain files is called over and over with two contents in turn, so that a kill at any moment
// finds it somewhere inside a write. Usage:
//   painel-gravador-falhas repetir PASTA      writes until killed
//   painel-gravador-falhas uma-vez PASTA      one write each, printing "nome resultado" per line
#include "gravador_comum.h"

#include "platform/erro.h"
#include "platform/ini.h"
#include "platform/registro_fixo.h"
#include "platform/texto.h"

#include <QCoreApplication>

#include <cstdio>
#include <functional>

using namespace painel;
using namespace painel::falhas;

namespace {

// What one write gave: "ok", "falso" (GravarIni) or the error number raised.
QString resultado(const std::function<bool()>& gravar) {
    try {
        return gravar() ? QStringLiteral("ok") : QStringLiteral("falso");
    } catch (const Erro& e) {
        return QString::number(e.numero());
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
    for (int vez = 0;; ++vez)
        gravarTodos(pasta, vez, [](const char*, const QString&) {});
}
