// A stand-in for the suite's module programs in a demo installation: it shows the command line it
// was started with and appends it to MODULOS.LOG beside itself, so that a person or a test can see
// what the menu handed over.
#include "platform/sobre_programa.h"
#include "platform/traducao_qt.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

int main(int argc, char** argv) {
    const QString ajuda = QStringLiteral(
        "Uso: painel-modulo-demo [LINHA_DE_COMANDO]\n"
        "Módulo de demonstração: mostra a linha de comando recebida do menu e a acrescenta a MODULOS.LOG,\n"
        "na pasta do programa. PAINEL_MODULO_DEMO_SEGUNDOS fecha a janela depois desse tempo.\n");
    if (const auto codigo = painel::responderVersaoOuAjuda(argc, argv, "painel-modulo-demo", ajuda))
        return *codigo;
    // The line is written before anything that needs the display, so that what the menu handed
    // over is on record even where no window can be shown.
    const QFileInfo programa(QString::fromLocal8Bit(argv[0]));
    const QString nome = programa.fileName();
    const QString argumento = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QFile log(programa.absolutePath() + QStringLiteral("/MODULOS.LOG"));
    if (log.open(QIODevice::Append | QIODevice::Text))
        log.write((nome + QLatin1Char(' ') + argumento + QLatin1Char('\n')).toUtf8());
    log.close();

    QApplication app(argc, argv);
    painel::carregarTraducoesQt(app);

    QLabel janela(QStringLiteral("<h2>%1</h2><p>Linha de comando recebida:</p><p><b>%2</b></p>")
                      .arg(nome.toHtmlEscaped(), argumento.toHtmlEscaped()));
    janela.setWindowTitle(QStringLiteral("Módulo de demonstração - %1").arg(nome));
    janela.setMargin(24);
    janela.show();
    // Tests and headless demos set this so the module does not stay open for ever.
    bool ok = false;
    const int segundos = qEnvironmentVariableIntValue("PAINEL_MODULO_DEMO_SEGUNDOS", &ok);
    if (ok && segundos > 0)
        QTimer::singleShot(segundos * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}
