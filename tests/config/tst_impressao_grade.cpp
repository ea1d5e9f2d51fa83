// Grids printed to PDF files and read back as text with pdftotext.
#include "config/config.h"
#include "config/impressao_grade.h"
#include "config/modelo_grade.h"

#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace painel;

namespace {

// The text of every page of a PDF file (none when pdftotext fails); ligatures such as "ﬁ" are
// read back as their letters.
QStringList paginasDoPdf(const QString& arquivo) {
    QProcess leitor;
    leitor.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    if (!leitor.waitForFinished(30000) || leitor.exitCode() != 0)
        return {};
    QStringList paginas =
        QString::fromUtf8(leitor.readAllStandardOutput()).normalized(QString::NormalizationForm_KC).split(u'\f');
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty())
        paginas.removeLast();
    return paginas;
}

// Words and blanks between them may be laid out with several blanks in the text read back.
QString juntarBrancos(QString texto) { return texto.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")); }

struct Pdf {
    QTemporaryDir pasta;
    QPrinter impressora{QPrinter::HighResolution};
    QString arquivo = pasta.filePath(QStringLiteral("grade.pdf"));
    Pdf() {
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(arquivo);
    }
};

}  // namespace

class TstImpressaoGrade : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
    }

    // The school grid: the company line, then every label and every value, on one page.
    void gradeDaEscola() {
        Pdf pdf;
        ModeloGrade grade(Config::Linhas, 2);
        const QStringList rotulos = {QStringLiteral("Nome da Escola"), QStringLiteral("Diretório de dados")};
        for (int linha = 1; linha <= Config::Linhas; ++linha) {
            grade.definirTexto(linha, 1, QStringLiteral("Rótulo %1").arg(linha));
            grade.definirTexto(linha, 2, QStringLiteral("Valor número %1 ção").arg(linha));
        }
        grade.definirTexto(1, 1, rotulos[0]);
        grade.definirTexto(14, 1, rotulos[1]);
        grade.definirTexto(3, 2, QStringLiteral("Uma rua de nome muito comprido, que não cabe numa coluna da folha "
                                                "e por isso continua na linha de baixo da mesma célula, sem se perder"));
        QVERIFY(imprimirGrade(grade, pdf.impressora, Config::impressao()));

        const QStringList paginas = paginasDoPdf(pdf.arquivo);
        QCOMPARE(paginas.size(), 1);
        const QStringList linhas = paginas[0].split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(linhas.value(0).trimmed(), QStringLiteral("Corvana Sistemas - Elovia 2000"));
        const QString texto = juntarBrancos(paginas[0]);
        for (int linha = 1; linha <= Config::Linhas; ++linha) {
            QVERIFY2(texto.contains(QStringLiteral("Valor número %1 ção").arg(linha)) || linha == 3, qPrintable(texto));
            if (linha > 1 && linha < 14)
                QVERIFY(texto.contains(QStringLiteral("Rótulo %1").arg(linha)));
        }
        for (const QString& rotulo : rotulos)
            QVERIFY(texto.contains(rotulo));
        for (const char* palavra : {"comprido,", "continua", "perder"})
            QVERIFY(texto.contains(QLatin1String(palavra)));
        // Column headers and row headers.
        QVERIFY(QRegularExpression(QStringLiteral("\\bA\\s+B\\b")).match(paginas[0]).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("^\\s*14\\s+Diretório de dados"), QRegularExpression::MultilineOption)
                    .match(paginas[0])
                    .hasMatch());
    }

    // A printer that cannot print closer than 18 points to the edge: the school grid's few-twip
    // margins are raised to that, and its left margin of 720 twips (36 points) still holds.
    void margensAbaixoDoMinimoDaImpressora() {
        Pdf pdf;
        const QMarginsF minimas(18, 18, 18, 18);
        pdf.impressora.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, minimas, QPageLayout::Point, minimas));
        ModeloGrade grade(Config::Linhas, 2);
        grade.definirTexto(1, 1, QStringLiteral("Nome da Escola"));
        QVERIFY(imprimirGrade(grade, pdf.impressora, Config::impressao()));

        QProcess leitor;
        leitor.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf.arquivo, QStringLiteral("-")});
        QVERIFY(leitor.waitForFinished(30000));
        const QString caixas = QString::fromUtf8(leitor.readAllStandardOutput());
        static const QRegularExpression inicioDePalavra(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\""));
        double esquerda = 1e9;
        double topo = 1e9;
        for (const QRegularExpressionMatch& m : inicioDePalavra.globalMatch(caixas)) {
            esquerda = std::min(esquerda, m.captured(1).toDouble());
            topo = std::min(topo, m.captured(2).toDouble());
        }
        QVERIFY2(esquerda >= 36 && esquerda < 60, qPrintable(QString::number(esquerda)));
        QVERIFY2(topo >= 18, qPrintable(QString::number(topo)));
    }

    // A grid longer than a page goes on over further pages, each with its header, the column
    // headers and its page number; no row is lost or printed twice.
    void gradeLongaEmVariasPaginas() {
        Pdf pdf;
        ModeloGrade grade(150, 2, {QStringLiteral("Parâmetro"), QStringLiteral("Valor")});
        for (int linha = 1; linha <= grade.linhas(); ++linha) {
            grade.definirTexto(linha, 1, QStringLiteral("item%1x").arg(linha));
            grade.definirTexto(linha, 2, QStringLiteral("v%1").arg(linha));
        }
        ConfiguracaoImpressao c;
        c.cabecalho = QStringLiteral("/fn\"Lucida\"/fz\"24\" /fb1 /fi1Configurador Elovia/n /fn\"Lucida\"/fz\"16\" "
                                     "/fb1 /fi1Parametros/fn\"Arial\" /fz\"10\" /r Página /p");
        QList<int> pedidas;
        QVERIFY(imprimirGrade(grade, pdf.impressora, c, [&](int pagina) {
            pedidas << pagina;
            return true;
        }));

        const QStringList paginas = paginasDoPdf(pdf.arquivo);
        QVERIFY2(paginas.size() >= 2, qPrintable(QString::number(paginas.size())));
        QCOMPARE(pedidas.size(), paginas.size());
        QString todas;
        for (int i = 0; i < paginas.size(); ++i) {
            QVERIFY(paginas[i].contains(QStringLiteral("Configurador Elovia")));
            QVERIFY(QRegularExpression(QStringLiteral("Parametros\\s+Página %1\\b").arg(i + 1)).match(paginas[i]).hasMatch());
            QVERIFY(paginas[i].contains(QStringLiteral("Parâmetro")));
            todas += paginas[i];
        }
        for (int linha = 1; linha <= grade.linhas(); ++linha)
            QCOMPARE(todas.count(QStringLiteral("item%1x").arg(linha)), 1);
        QVERIFY(paginas.last().contains(QStringLiteral("item150x")));
        QVERIFY(!paginas.first().contains(QStringLiteral("item150x")));
    }

    // The abort box's cancel stops the print before the next page.
    void desistirParaNaPagina() {
        Pdf pdf;
        ModeloGrade grade(300, 1);
        QList<int> pedidas;
        QVERIFY(!imprimirGrade(grade, pdf.impressora, Config::impressao(), [&](int pagina) {
            pedidas << pagina;
            return pagina < 2;
        }));
        QCOMPARE(pedidas, (QList<int>{1, 2}));
    }
};

QTEST_MAIN(TstImpressaoGrade)
#include "tst_impressao_grade.moc"
