// The baseline of the start-up benchmark: a bare Qt window program, started the same way as the
// menu, showing one window of the menu's size; empty, or with one line of text when the first
// argument is "texto" (which shows what the font system costs on its own at a first start).
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel janela;
    if (argc > 1 && qstrcmp(argv[1], "texto") == 0)
        janela.setText(QStringLiteral("ELOVIA 2000"));
    janela.setWindowTitle(QStringLiteral("VAZIA"));
    janela.resize(638, 478);
    janela.show();
    return app.exec();
}
