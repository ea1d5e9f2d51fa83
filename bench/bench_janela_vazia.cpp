// The baseline of the start-up benchmark: a bare Qt window program, started the same way as the
// menu, showing one empty window of the menu's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget janela;
    janela.setWindowTitle(QStringLiteral("VAZIA"));
    janela.resize(638, 478);
    janela.show();
    return app.exec();
}
