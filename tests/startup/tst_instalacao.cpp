/*
 * Tests how DadosInstalacao reads and writes PAINEL.INI: missing file, missing or invalid keys,
 * maintenance codes, the task-list limit, module file names, a full round trip and the order of
 * the modules. Each test writes only the keys it needs with GravarIni into a temporary folder,
 * reads them back with DadosInstalacao::ler and compares the result as one flat list of values, so
 * each test checks the values it wrote and the defaults of every other field. Warnings are checked
 * apart, through the avisos list.
 */
#include "platform/ini.h"
#include "startup/instalacao.h"

#include <QTemporaryDir>
#include <QtTest>

using painel::DadosInstalacao;
using painel::GravarIni;

namespace {

// Every value of the installation data as one list, so two sets compare field by field.
QStringList valores(const DadosInstalacao& d) {
    // The warnings list (avisos) is left out, so two sets can match while their warnings differ;
    // tests that care about warnings count them separately.
    QStringList lista;
    for (const auto& m : d.modulos())
        lista << m.chave + QLatin1Char('=') + m.executavel;
    lista << d.enderecoDownload << QString::number(d.limiteDownloadMB) << QString::number(d.limiteListaMinutos)
          << d.codigoManutencaoDesligar;
    for (int codigo : d.codigosManutencaoLigar)
        lista << QString::number(codigo);
    lista << d.codigoTransporte << d.codigosTransporteRede.join(QLatin1Char('|')) << d.bannerInicial
          << d.bannerFixo << d.arquivoTarefas;
    return lista;
}

}  // namespace

// One temporary folder serves every test; init deletes the INI before each test, so no test sees
// keys another test wrote.
class TesteInstalacao : public QObject {
    Q_OBJECT

    QTemporaryDir pasta;
    QString arquivo() const { return pasta.filePath(QStringLiteral("PAINEL.INI")); }

private slots:
    void init() { QFile::remove(arquivo()); }

    void arquivoAusenteDaOsPadroes() {
        QCOMPARE(valores(DadosInstalacao::ler(arquivo())), valores(DadosInstalacao()));
    }

    // An invalid Ligar1 ("sete") keeps its default while Ligar2 still takes 30, so one bad key
    // does not spoil its neighbours. " AB , ,CD" becomes {AB, CD}, with blanks trimmed and the
    // empty entry dropped. An empty Fixo leaves the banner at its default, as if the key were
    // absent.
    void chaveAusenteOuInvalidaMantemOPadrao() {
        GravarIni(QStringLiteral("MODULOS"), QStringLiteral("FLUXO"), QStringLiteral("CAIXA.EXE"), arquivo());
        GravarIni(QStringLiteral("SERVICO"), QStringLiteral("Ligar1"), QStringLiteral("sete"), arquivo());
        GravarIni(QStringLiteral("SERVICO"), QStringLiteral("Ligar2"), QStringLiteral("30"), arquivo());
        GravarIni(QStringLiteral("SERVICO"), QStringLiteral("TransporteRede"), QStringLiteral(" AB , ,CD"), arquivo());
        GravarIni(QStringLiteral("BANNER"), QStringLiteral("Fixo"), QString(), arquivo());

        DadosInstalacao esperado;
        esperado.fluxoCaixa = QStringLiteral("CAIXA.EXE");
        esperado.codigosManutencaoLigar[1] = 30;
        esperado.codigosTransporteRede = {QStringLiteral("AB"), QStringLiteral("CD")};
        QCOMPARE(valores(DadosInstalacao::ler(arquivo())), valores(esperado));
    }

    void codigoDeManutencao_data() {
        QTest::addColumn<QString>("gravado");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<bool>("aviso");
        // Surrounding blanks are accepted; an empty value counts as absent, so it keeps the
        // default 7 without a warning, while 0, negatives, decimals and words keep 7 and add one
        // warning.
        QTest::newRow("inteiro acima de 0") << " 12 " << 12 << false;
        QTest::newRow("ausente") << "" << 7 << false;
        QTest::newRow("zero") << "0" << 7 << true;
        QTest::newRow("negativo") << "-48" << 7 << true;
        QTest::newRow("decimal") << "7.5" << 7 << true;
        QTest::newRow("texto") << "sete" << 7 << true;
    }
    // Only whole numbers above 0 are codes; another value keeps the default and is reported.
    void codigoDeManutencao() {
        QFETCH(QString, gravado);
        QFETCH(int, codigo);
        QFETCH(bool, aviso);
        GravarIni(QStringLiteral("SERVICO"), QStringLiteral("Ligar1"), gravado, arquivo());
        const DadosInstalacao d = DadosInstalacao::ler(arquivo());
        QCOMPARE(d.codigosManutencaoLigar[0], codigo);
        QCOMPARE(d.avisos.size(), aviso ? 1 : 0);
        // The warning must quote the key and the raw value as it was written, blanks included.
        if (aviso)
            QVERIFY2(d.avisos[0].contains(QStringLiteral("Ligar1=") + gravado), qPrintable(d.avisos[0]));
    }

    void limiteDaLista_data() {
        QTest::addColumn<QString>("gravado");
        QTest::addColumn<int>("minutos");
        QTest::addColumn<bool>("aviso");
        // Default is 10 minutes. As with the codes, an empty value is silent and every other
        // invalid value is reported.
        QTest::newRow("minutos inteiros") << " 3 " << 3 << false;
        QTest::newRow("ausente") << "" << 10 << false;
        QTest::newRow("zero") << "0" << 10 << true;
        QTest::newRow("negativo") << "-5" << 10 << true;
        QTest::newRow("fracionado") << "1.5" << 10 << true;
        QTest::newRow("por extenso") << "dez" << 10 << true;
    }
    // How long a task list may fetch: whole minutes above 0; another value keeps the default and is
    // reported.
    void limiteDaLista() {
        QFETCH(QString, gravado);
        QFETCH(int, minutos);
        QFETCH(bool, aviso);
        GravarIni(QStringLiteral("DOWNLOAD"), QStringLiteral("LimiteListaMinutos"), gravado, arquivo());
        const DadosInstalacao d = DadosInstalacao::ler(arquivo());
        QCOMPARE(d.limiteListaMinutos, minutos);
        QCOMPARE(d.avisos.size(), aviso ? 1 : 0);
        // The warning starts with the file, section, key and raw value, followed by a space before
        // the explanation.
        const QString chave = QStringLiteral("PAINEL.INI [DOWNLOAD] LimiteListaMinutos=");
        if (aviso)
            QVERIFY2(d.avisos[0].startsWith(chave + gravado + u' '), qPrintable(d.avisos[0]));
    }

    void nomeDeModulo_data() {
        QTest::addColumn<QString>("gravado");
        QTest::addColumn<QString>("executavel");
        // A plain file name may hold a space. Anything that could leave the folder (.., slashes, a
        // drive, a full path) is refused, and so are "." and control characters; each refusal
        // falls back to FLUXO.EXE.
        QTest::newRow("nome de arquivo") << "CAIXA 2.EXE" << "CAIXA 2.EXE";
        QTest::newRow("pasta acima") << "..\\CAIXA.EXE" << "FLUXO.EXE";
        QTest::newRow("barra") << "BIN/CAIXA.EXE" << "FLUXO.EXE";
        QTest::newRow("caminho completo") << "C:\\WINDOWS\\CMD.EXE" << "FLUXO.EXE";
        QTest::newRow("unidade") << "D:CAIXA.EXE" << "FLUXO.EXE";
        QTest::newRow("ponto") << "." << "FLUXO.EXE";
        QTest::newRow("dois pontos") << ".." << "FLUXO.EXE";
        QTest::newRow("caractere de controle") << "CAIXA\x01.EXE" << "FLUXO.EXE";
    }
    // A module's program is one file inside ELOVIA3: another name keeps the default and is reported.
    void nomeDeModulo() {
        QFETCH(QString, gravado);
        QFETCH(QString, executavel);
        GravarIni(QStringLiteral("MODULOS"), QStringLiteral("FLUXO"), gravado, arquivo());
        const DadosInstalacao d = DadosInstalacao::ler(arquivo());
        QCOMPARE(d.fluxoCaixa, executavel);
        // A value counts as accepted only if it comes back unchanged, so any difference between
        // what was written and what was read must add exactly one warning.
        const bool aviso = executavel != gravado;
        QCOMPARE(d.avisos.size(), aviso ? 1 : 0);
        if (aviso)
            QVERIFY2(d.avisos[0].startsWith(QStringLiteral("PAINEL.INI [MODULOS] FLUXO=") + gravado + u' '),
                     qPrintable(d.avisos[0]));
    }

    // Every field gets a value different from its default, including accented banners and a full
    // URL, so a field that gravar skips or ler drops would fall back to its default and the
    // comparison would fail.
    void leDeVoltaOQueGravou() {
        DadosInstalacao d;
        d.academico = QStringLiteral("ACAD.EXE");
        d.disciplinas = QStringLiteral("DISC.EXE");
        d.administrativo = QStringLiteral("ADM.EXE");
        d.financeiro = QStringLiteral("FIN.EXE");
        d.fluxoCaixa = QStringLiteral("FLX.EXE");
        d.estoque = QStringLiteral("EST.EXE");
        d.vendas = QStringLiteral("VEN.EXE");
        d.pessoal = QStringLiteral("PES.EXE");
        d.auditoria = QStringLiteral("AUD.EXE");
        d.contas = QStringLiteral("CON.EXE");
        d.biblioteca = QStringLiteral("BIB.EXE");
        d.enderecoDownload = QStringLiteral("https://exemplo.com.br/arquivos/");
        d.limiteDownloadMB = 64;
        d.limiteListaMinutos = 3;
        d.codigoManutencaoDesligar = QStringLiteral("DESLIGA");
        d.codigosManutencaoLigar = {11, 22, 33};
        d.codigoTransporte = QStringLiteral("TRA");
        d.codigosTransporteRede = {QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")};
        d.bannerInicial = QStringLiteral("Início - São Paulo");
        d.bannerFixo = QStringLiteral("Atenção: manutenção às 18h");
        d.arquivoTarefas = QStringLiteral("ESCOLA.INI");
        d.gravar(arquivo());
        QCOMPARE(valores(DadosInstalacao::ler(arquivo())), valores(d));
    }

    void modulosNaOrdemDoArquivo() {
        QStringList chaves;
        for (const auto& m : DadosInstalacao().modulos())
            chaves << m.chave;
        QCOMPARE(chaves, QStringList({"ACADEMICO", "DISCIPLINAS", "ADMINISTRATIVO", "FINANCEIRO", "FLUXO",
                                      "ESTOQUE", "VENDAS", "PESSOAL", "AUDITORIA", "CONTAS", "BIBLIOTECA"}));
        // Index 4 is the FLUXO entry, the same key the module tests write, and its default program
        // is FLUXO.EXE.
        QCOMPARE(DadosInstalacao().modulos()[4].executavel, QStringLiteral("FLUXO.EXE"));
    }
};

QTEST_GUILESS_MAIN(TesteInstalacao)
#include "tst_instalacao.moc"
