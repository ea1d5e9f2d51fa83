/*
 * Tests the helpers that read a "|"-separated zip progress status: a 1-based field extractor,
 * readers for the action code (field 2), the file name (field 4) and the percent (field 7), the
 * action-name table, and the label that joins name, file and percent. Each data function feeds
 * rows through QFETCH to the slot of the same name. The last test checks that a status built by
 * montarStatus reads back through the same helpers.
 */
#include "archive/status_zip.h"

#include <QTest>

using namespace painel::backup;

class TesteStatusZip : public QObject {
    Q_OBJECT

private slots:
    // Fields count from 1. Zero, negative and past-the-end positions all give an empty string, as
    // does a field that lies between two adjacent separators.
    void extrairCampo_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("separador");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("campo");
        QTest::newRow("primeiro") << "a|b|c" << "|" << 1 << "a";
        QTest::newRow("último") << "a|b|c" << "|" << 3 << "c";
        QTest::newRow("além do último") << "a|b|c" << "|" << 4 << "";
        QTest::newRow("zero") << "a|b|c" << "|" << 0 << "";
        QTest::newRow("negativo") << "a|b|c" << "|" << -1 << "";
        QTest::newRow("sem separador é um campo") << "abc" << "|" << 1 << "abc";
        QTest::newRow("sem separador, segundo") << "abc" << "|" << 2 << "";
        QTest::newRow("campos vazios") << "||x" << "|" << 2 << "";
        QTest::newRow("separador no fim") << "a|" << "|" << 2 << "";
        QTest::newRow("texto vazio") << "" << "|" << 1 << "";
        // A separator of more than one character splits as a whole, so field 2 of "a<>b<>c" is
        // "b".
        QTest::newRow("separador de dois caracteres") << "a<>b<>c" << "<>" << 2 << "b";
    }
    void extrairCampo() {
        QFETCH(QString, texto);
        QFETCH(QString, separador);
        QFETCH(int, n);
        QFETCH(QString, campo);
        QCOMPARE(ExtrairCampo(texto, separador, n), campo);
    }

    void camposDoStatus_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("acao");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<int>("percentual");
        QTest::addColumn<QString>("rotulo");
        // Traced: field 2 "12" is the action, field 4 the path and field 7 "45" the percent, and
        // action 12 gives the label the name "Zipando".
        QTest::newRow("completo") << "ZIP|12|1|D:\\DADOS\\ARQUIVO.MDB|3|100|45" << 12 << "D:\\DADOS\\ARQUIVO.MDB" << 45
                                  << "Zipando D:\\DADOS\\ARQUIVO.MDB -> 45%";
        QTest::newRow("menos de sete campos: 0%") << "x|13|y|A.TXT" << 13 << "A.TXT" << 0 << "Zipado A.TXT -> 0%";
        QTest::newRow("ação que não é número") << "x|abc|y|A.TXT|||7" << 0 << "A.TXT" << 7
                                               << "-=Desconhecido=- A.TXT -> 7%";
        // Numbers are read leniently: the spaces in " 1 6x" are skipped and reading stops at the
        // "x", giving 16 (Testando), while "9.9" is cut to 9.
        QTest::newRow("números como o Val lê") << "x| 1 6x|y|A|||9.9" << 16 << "A" << 9 << "Testando A -> 9%";
        QTest::newRow("ação fora da tabela") << "x|99|y|A|||1" << 99 << "A" << 1 << "-=Desconhecido=- A -> 1%";
        // With nothing to read, the action is 0 and the name empty, and the label keeps both
        // spaces around the missing name.
        QTest::newRow("vazio") << "" << 0 << "" << 0 << "-=Desconhecido=-  -> 0%";
    }
    void camposDoStatus() {
        QFETCH(QString, status);
        QFETCH(int, acao);
        QFETCH(QString, arquivo);
        QFETCH(int, percentual);
        QFETCH(QString, rotulo);
        QCOMPARE(AcaoZip(status), acao);
        QCOMPARE(NomeArquivoZip(status), arquivo);
        QCOMPARE(PercentualZip(status), percentual);
        QCOMPARE(textoProgresso(status), rotulo);
    }

    void nomesDasAcoes() {
        const QList<QPair<int, QString>> tabela = {
            {10, "Procurando"}, {11, "Comentário"}, {12, "Zipando"},     {13, "Zipado"},     {14, "Deszipando"},
            {15, "Deszipado"},  {16, "Testando"},   {17, "Testado"},     {18, "Deletando"},  {19, "Deletado"},
            {20, "Troca Disco"}, {21, "Visualizar"}, {22, "Erro"},       {23, "Aviso"},      {24, "Sobrescrever"},
            {25, "Copiando"},   {26, "Copiado"},    {255, "Abortando"},  {0, "-=Desconhecido=-"},
            {9, "-=Desconhecido=-"}, {27, "-=Desconhecido=-"}, {-12, "-=Desconhecido=-"}};
        // Only 10 to 26 and 255 have names, so 0, 9, 27 and negative codes fall to the unknown
        // label.
        for (const auto& [codigo, nome] : tabela)
            QCOMPARE(NomeDaAcao(codigo), nome);
    }

    // What the engine writes reads back through the helpers, a name with "%1" and "|"-free
    // accents included.
    void statusMontadoVoltaPelosCampos() {
        const QString arquivo = QStringLiteral("C:\\ELOVIA3\\Relatório %1 final.TXT");
        const QString status = montarStatus(12, 3, arquivo, 9, 123456, 58);
        QCOMPARE(AcaoZip(status), 12);
        QCOMPARE(NomeArquivoZip(status), arquivo);
        QCOMPARE(PercentualZip(status), 58);
    }
};

QTEST_APPLESS_MAIN(TesteStatusZip)
#include "tst_status_zip.moc"
