// Writes the menu's icon at each size desktops look for: PASTA/<n>x<n>/apps/NOME.png, reduced from
// the committed 256 px picture (drawn by painel-gerar-arte), so that the package's icons always match it.
#include <QDir>
#include <QImage>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "uso: painel-tamanhos-icone ICONE.png PASTA NOME\n");
        return 2;
    }
    const QImage original(QString::fromLocal8Bit(argv[1]));
    if (original.isNull()) {
        std::fprintf(stderr, "painel-tamanhos-icone: não foi possível ler %s\n", argv[1]);
        return 1;
    }
    const QDir pasta(QString::fromLocal8Bit(argv[2]));
    const QString nome = QString::fromLocal8Bit(argv[3]) + QStringLiteral(".png");
    for (const int lado : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString subpasta = QStringLiteral("%1x%1/apps").arg(lado);
        const QImage imagem = lado == original.width()
                                  ? original
                                  : original.scaled(lado, lado, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (!pasta.mkpath(subpasta) || !imagem.save(pasta.filePath(subpasta + u'/' + nome))) {
            std::fprintf(stderr, "painel-tamanhos-icone: não foi possível gravar %s\n", qPrintable(pasta.filePath(subpasta)));
            return 1;
        }
    }
    return 0;
}
