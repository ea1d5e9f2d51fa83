// Saves a picture of the whole screen to the PNG file named on the command line. The demo script
// uses it to show what the program looks like on a machine without a display of its own.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: painel-captura ARQUIVO.png\n");
        return 2;
    }
    const QPixmap imagem = QGuiApplication::primaryScreen()->grabWindow(0);
    if (imagem.isNull() || !imagem.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "painel-captura: não foi possível gravar %s\n", argv[1]);
        return 1;
    }
    return 0;
}
