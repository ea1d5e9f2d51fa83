// The advanced configuration's logic: the parameter grid over CONFIGURACAO, the save with its
// fallbacks, reload and backup marker, the print of the grid, and the maintainers' grid.
#include "config/config2.h"
#include "config/parametros_avancados.h"
#include "parametros_teste.h"
#include "platform/arquivos.h"
#include "platform/texto.h"

#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace painel;
using namespace painel::teste;

namespace {

QStringList coluna(ModeloGrade& grade, int coluna) {
    QStringList r;
    for (int linha = 1; linha <= grade.linhas(); ++linha)
        r << grade.texto(linha, coluna);
    return r;
}

QStringList propostos() {
    QStringList r;
    for (const parametros::Parametro& p : parametros::Tabela)
        r << p.proposto.toString();
    return r;
}

// The row that shows parameter `numero` now (the grid may be sorted otherwise).
int linhaDo(ModeloGrade& grade, int numero) {
    for (int linha = 1; linha <= grade.linhas(); ++linha)
        if (grade.texto(linha, Config2::ColunaNumero) == QString::number(numero))
            return linha;
    return 0;
}

}  // namespace

class TstConfig2 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tabelaDosParametros() {
        // Texts typed from the form, blanks included; classes in range; fallbacks only where named.
        QCOMPARE(parametros::parametro(3).descricao,
                 QStringView(u"Para BACKUP HD:\\DIRETÓRIO\\  ou \\\\comp\\letra\\pasta\\   se puser uma vírgula pode "
                             u"colocar outro caminho para outra copia"));
        QCOMPARE(parametros::parametro(42).descricao, QStringView(u"Abreviatura quando NÃO IMPRIMIR recibo ex: (RB) "));
        QCOMPARE(parametros::parametro(135).descricao, QStringView(u"Serial (N/s)"));
        QCOMPARE(parametros::parametro(127).proposto, QStringView(u"ENTNFE.TXT"));
        QCOMPARE(parametros::valorNaFalta(127), QStringLiteral("ENTNFE"));
        QVERIFY(parametros::valorNaFalta(3).isEmpty());
        for (const parametros::Parametro& p : parametros::Tabela)
            QVERIFY(p.classe >= 1 && p.classe <= 5);
    }

    void gradeELegenda() {
        ParametrosTeste t;
        Config2 c(t.estado, t.plataforma);
        QCOMPARE(c.grade().linhas(), 135);
        QCOMPARE(c.grade().colunas(), 4);
        QCOMPARE(c.grade().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição da ação"));
        QCOMPARE(c.grade().headerData(2, Qt::Horizontal).toString(), QStringLiteral("Opção"));
        const QModelIndex descricao104 = c.grade().index(103, 1);
        QCOMPARE(c.grade().data(descricao104, Qt::BackgroundRole).value<QColor>(), QColor(128, 128, 255));  // class 5
        QCOMPARE(c.grade().data(c.grade().index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 128));
        QCOMPARE(c.grade().data(c.grade().index(11, 1), Qt::BackgroundRole).value<QColor>(), QColor(128, 255, 128));
        QVERIFY(c.grade().flags(c.grade().index(0, 2)) & Qt::ItemIsEditable);
        for (int coluna : {0, 1, 3})
            QVERIFY(!(c.grade().flags(c.grade().index(0, coluna)) & Qt::ItemIsEditable));
        // A description wider than its column reads whole in the cell's tooltip, after sorting too.
        c.grade().ordenar(Config2::ColunaDescricao);
        const QModelIndex descricao3 = c.grade().index(linhaDo(c.grade(), 3) - 1, 1);
        QCOMPARE(c.grade().data(descricao3, Qt::ToolTipRole).toString(), parametros::parametro(3).descricao.toString());

        QStringList legenda;
        for (int col = 1; col <= 5; ++col)
            legenda << c.legenda().texto(1, col);
        QCOMPARE(legenda, QStringList({"Caminhos/Backup", "Finanças/Bancos", "Calc.", "Impressos",
                                       "Administrativo/Acadêmico"}));
        QCOMPARE(c.legenda().data(c.legenda().index(0, 3), Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 128));
    }

    // Column 3 comes from the table over the proposed values; a save always leaves 135 records.
    void ativarEGravar_data() {
        QTest::addColumn<int>("registros");
        QTest::newRow("vazia") << 0;
        QTest::newRow("120") << 120;
        QTest::newRow("135") << 135;
        QTest::newRow("200") << 200;
    }
    void ativarEGravar() {
        QFETCH(int, registros);
        ParametrosTeste t;
        t.parametros(ParametrosTeste::numerados(registros));
        for (int k = 136; k <= 200; ++k)
            t.estado.ParametrosAvancados[size_t(k)] = Valor(QStringLiteral("antigo"));
        Config2 c(t.estado, t.plataforma);
        bool fechou = false;
        c.aoFechar([&] { fechou = true; });
        c.ativar();
        QCOMPARE(t.plataforma.cursores, QStringList({"espera", "normal"}));

        QStringList esperados = propostos();
        const QStringList guardados = ParametrosTeste::numerados(registros);
        for (int k = 1; k <= qMin(registros, 135); ++k)
            esperados[k - 1] = guardados[k - 1];
        QCOMPARE(coluna(c.grade(), Config2::ColunaValor), esperados);

        c.gravarESair();
        QVERIFY(fechou);
        QVERIFY(c.fechada());
        QVERIFY(t.plataforma.mensagens.empty());
        QCOMPARE(t.guardados(), esperados);
        for (int k = 1; k <= 135; ++k)
            QCOMPARE(t.estado.ParametrosAvancados[size_t(k)].texto(), esperados[k - 1]);
        for (int k = 136; k <= 200; ++k)
            QVERIFY(t.estado.ParametrosAvancados[size_t(k)].nulo());
    }

    // A row another program adds while the form is open does not push the parameters down: the
    // save leaves exactly the grid's values, parameter n in row n.
    void linhaAlheiaNaoDeslocaParametros() {
        ParametrosTeste t;
        t.parametros(ParametrosTeste::numerados(135));
        Config2 c(t.estado, t.plataforma);
        c.ativar();
        BancoDados outro = BancoDados::abrir(t.estado.caminhoOperacoes());
        outro.executar(QStringLiteral("INSERT INTO CONFIGURACAO (OPCAO) VALUES ('ALHEIA')"));
        c.gravarESair();
        QVERIFY(c.fechada());
        QCOMPARE(t.guardados(), ParametrosTeste::numerados(135));
        QCOMPARE(t.estado.ParametrosAvancados[parametros::PastaBackup].texto(), QStringLiteral("D:\\V3\\"));
    }

    // Each record keeps its parameter's description as the form shows it, cut to a narrower
    // field; a table without the field still takes the values.
    void descricoesGravadas_data() {
        QTest::addColumn<QList<int>>("larguras");  // OPCAO, then DESCRICAO when there is one
        QTest::addColumn<int>("guardada");         // characters of a description kept; 0: none
        QTest::newRow("modelo") << QList<int>() << 255;
        QTest::newRow("campo estreito") << QList<int>{255, 20} << 20;
        QTest::newRow("sem o campo") << QList<int>{255} << 0;
    }
    void descricoesGravadas() {
        QFETCH(QList<int>, larguras);
        QFETCH(int, guardada);
        ParametrosTeste t;
        if (!larguras.isEmpty()) {
            DefinicaoTabela tabela{QStringLiteral("CONFIGURACAO"), false, {}};
            for (int i = 0; i < larguras.size(); ++i)
                tabela.campos.push_back({i == 0 ? QStringLiteral("OPCAO") : QStringLiteral("DESCRICAO"), TipoCampo::Texto,
                                         larguras[i], 0, true});
            t.banco().executar(QStringLiteral("DROP TABLE CONFIGURACAO"));
            t.banco().criarTabela(tabela);
            t.abrirTabela();
        }
        Config2 c(t.estado, t.plataforma);
        c.ativar();
        c.gravarESair();
        QVERIFY(c.fechada());
        QCOMPARE(t.guardados(), propostos());
        if (guardada == 0)
            return;
        QStringList esperadas, descricoes;
        for (const parametros::Parametro& p : parametros::Tabela)
            esperadas << p.descricao.left(guardada).toString();
        BancoDados b = BancoDados::abrir(t.estado.caminhoOperacoes());
        for (Registros r = b.abrirRegistros(QStringLiteral("CONFIGURACAO")); !r.eof(); r.moverProximo())
            descricoes << r.campo(QStringLiteral("DESCRICAO")).texto();
        QCOMPARE(descricoes, esperadas);
    }

    // A record without a value leaves the proposed value in its row, and the save stores that
    // value; an empty text is a value.
    void registroNuloMantemProposto() {
        ParametrosTeste t;
        t.parametros(ParametrosTeste::numerados(120));
        t.banco().executar(QStringLiteral("UPDATE CONFIGURACAO SET OPCAO = NULL WHERE OPCAO IN ('V6', 'V10')"));
        t.banco().executar(QStringLiteral("UPDATE CONFIGURACAO SET OPCAO = '' WHERE OPCAO = 'V7'"));
        Config2 c(t.estado, t.plataforma);
        c.ativar();
        QCOMPARE(c.grade().texto(6, Config2::ColunaValor), QStringLiteral("NOME DA ESCOLA"));
        QCOMPARE(c.grade().texto(10, Config2::ColunaValor), QStringLiteral("JPG"));
        QCOMPARE(c.grade().texto(7, Config2::ColunaValor), QString());
        QCOMPARE(c.grade().texto(11, Config2::ColunaValor), QStringLiteral("V11"));  // the rows keep their places
        c.gravarESair();
        const QStringList guardados = t.guardados();
        QCOMPARE(guardados.mid(5, 6), QStringList({"NOME DA ESCOLA", "", "V8", "V9", "JPG", "V11"}));
    }

    // The rows go back to number order before the save; what the operator typed is stored as
    // typed, the three named parameters get their fallback, others stay empty.
    void gravarDepoisDeOrdenar() {
        ParametrosTeste t;
        Config2 c(t.estado, t.plataforma);
        c.ativar();
        const QPersistentModelIndex celula84 = c.grade().index(83, 2);  // a view's current cell
        c.grade().ordenar(Config2::ColunaDescricao);
        QVERIFY(linhaDo(c.grade(), 1) != 1);
        QCOMPARE(celula84.row() + 1, linhaDo(c.grade(), 84));
        c.grade().definirTexto(linhaDo(c.grade(), 84), Config2::ColunaValor, QStringLiteral("S"));
        c.grade().definirTexto(linhaDo(c.grade(), 5), Config2::ColunaValor, QStringLiteral("  com brancos "));
        c.grade().definirTexto(linhaDo(c.grade(), 6), Config2::ColunaValor, QString());
        c.grade().definirTexto(linhaDo(c.grade(), 126), Config2::ColunaValor, QStringLiteral("   "));
        c.grade().definirTexto(linhaDo(c.grade(), 127), Config2::ColunaValor, QString());
        c.grade().definirTexto(linhaDo(c.grade(), 131), Config2::ColunaValor, QStringLiteral(" "));
        c.gravarESair();

        QStringList esperados = propostos();
        esperados[83] = QStringLiteral("S");
        esperados[4] = QStringLiteral("  com brancos ");
        esperados[5] = QString();
        esperados[125] = QStringLiteral("C:\\ACBrMonitorPLUS");
        esperados[126] = QStringLiteral("ENTNFE");
        esperados[130] = QStringLiteral("C:\\OUTPUT");
        QCOMPARE(t.guardados(), esperados);
        QCOMPARE(coluna(c.grade(), Config2::ColunaValor), esperados);  // the fallbacks shown too
        QCOMPARE(coluna(c.grade(), Config2::ColunaNumero).first(), QStringLiteral("1"));
        // The rest of the program sees the new values at once.
        QCOMPARE(t.estado.ParametrosAvancados[84].texto(), QStringLiteral("S"));
        QCOMPARE(t.estado.TabelaConfiguracao.quantidade(), 135);
        QVERIFY(arquivos::existePasta(QStringLiteral("C:\\OUTPUT")));
    }

    // BAK.BAK goes into the part of parameter 3 before the first comma, with the single line "1";
    // a folder there without its final backslash is stored and marked as typed, with a warning.
    void marcadorDoBackup_data() {
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<QString>("marcador");
        QTest::addColumn<QString>("semMarcador");
        QTest::addColumn<QStringList>("avisos");
        QTest::newRow("uma pasta") << "D:\\BACKUP\\" << "D:\\BACKUP\\BAK.BAK" << "" << QStringList();
        QTest::newRow("duas pastas") << "D:\\BACKUP\\,D:\\COPIA\\" << "D:\\BACKUP\\BAK.BAK" << "D:\\COPIA" << QStringList();
        QTest::newRow("segunda sem barra") << "D:\\BACKUP\\,D:\\COPIA" << "D:\\BACKUP\\BAK.BAK" << "" << QStringList();
        QTest::newRow("nenhuma") << "" << "" << "" << QStringList();
        // The backup start looks for the text as stored followed by BAK.BAK.
        QTest::newRow("sem barra final")
            << "D:\\SEGURANCA" << "D:\\SEGURANCABAK.BAK" << ""
            << QStringList{"A configuração foi gravada, mas a pasta do backup (parâmetro 3) não termina em \\: o "
                           "backup vai procurar o arquivo D:\\SEGURANCABAK.BAK. Para usar a pasta D:\\SEGURANCA, "
                           "termine o parâmetro com \\."};
        QTest::newRow("sem barra, com segunda")
            << "D:\\SEGURANCA,D:\\COPIA\\" << "D:\\SEGURANCABAK.BAK" << "" << QStringList{"D:\\SEGURANCABAK.BAK"};
    }
    void marcadorDoBackup() {
        QFETCH(QString, pasta);
        QFETCH(QString, marcador);
        QFETCH(QString, semMarcador);
        QFETCH(QStringList, avisos);
        ParametrosTeste t;
        Config2 c(t.estado, t.plataforma);
        c.ativar();
        c.grade().definirTexto(3, Config2::ColunaValor, pasta);
        c.gravarESair();
        QVERIFY(c.fechada());
        if (!marcador.isEmpty())
            QCOMPARE(texto::lerLinhas(marcador), QStringList({"1"}));
        if (!semMarcador.isEmpty())
            QVERIFY(!arquivos::existe(semMarcador));
        QCOMPARE(t.guardados().value(2), pasta);
        QCOMPARE(t.plataforma.mensagens.size(), size_t(avisos.size()));
        for (int i = 0; i < avisos.size(); ++i) {
            const MensagemMostrada& m = t.plataforma.mensagens[size_t(i)];
            QVERIFY2(m.texto.contains(avisos[i]), qPrintable(m.texto));
            QCOMPARE(m.icone, Icone::Exclamacao);
        }
    }

    // A backup folder on a drive that is not mapped: the values are stored, the message names the
    // whole parameter, and the program ends.
    void pastaDoBackupInalcancavel() {
        ParametrosTeste t;
        Config2 c(t.estado, t.plataforma);
        c.ativar();
        c.grade().definirTexto(3, Config2::ColunaValor, QStringLiteral("Q:\\BACKUP\\,D:\\OUTRA\\"));
        c.grade().definirTexto(84, Config2::ColunaValor, QStringLiteral("S"));
        QVERIFY_THROWS_EXCEPTION(ProgramaEncerrado, c.gravarESair());
        QCOMPARE(t.plataforma.mensagens.size(), size_t(1));
        const MensagemMostrada& m = t.plataforma.mensagens[0];
        QCOMPARE(m.texto, QStringLiteral("ATENÇÃO, NÃO CONSEGUI ENCONTRAR A PASTA PARA O BACKUP QUE SERIA ESTA: "
                                         "Q:\\BACKUP\\,D:\\OUTRA\\, MAS GRAVEI A CONFIGURAÇÃO COM SUCESSO, VERIFIQUE."));
        QCOMPARE(m.titulo, QStringLiteral("Corvana Sistemas"));
        QCOMPARE(m.icone, Icone::Critico);
        QCOMPARE(t.guardados().value(83), QStringLiteral("S"));
        QCOMPARE(t.guardados().size(), 135);
    }

    // A refused save changes nothing: the table keeps its records, the form stays with the edits.
    void gravacaoRecusada_data() {
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("recusada no meio") << 100 << "RECUSADO" << "valor recusado pelo banco";
        QTest::newRow("longa demais") << 7 << QString(256, u'x') << "pequeno demais";
    }
    void gravacaoRecusada() {
        QFETCH(int, numero);
        QFETCH(QString, valor);
        QFETCH(QString, mensagem);
        ParametrosTeste t;
        t.parametros(ParametrosTeste::numerados(120));
        t.recusar(QStringLiteral("CONFIGURACAO"), QStringLiteral("OPCAO"), QStringLiteral("RECUSADO"));
        t.abrirTabela();
        Config2 c(t.estado, t.plataforma);
        c.ativar();
        c.grade().definirTexto(numero, Config2::ColunaValor, valor);
        c.grade().definirTexto(1, Config2::ColunaValor, QStringLiteral("NOVO"));
        c.gravarESair();
        QVERIFY(!c.fechada());
        QCOMPARE(t.plataforma.mensagens.size(), size_t(1));
        QVERIFY2(t.plataforma.mensagens[0].texto.contains(mensagem), qPrintable(t.plataforma.mensagens[0].texto));
        QVERIFY(t.plataforma.mensagens[0].texto.contains(QStringLiteral("Nada foi alterado")));
        QCOMPARE(t.guardados(), ParametrosTeste::numerados(120));
        QCOMPARE(c.grade().texto(numero, Config2::ColunaValor), valor);
        QCOMPARE(c.grade().texto(1, Config2::ColunaValor), QStringLiteral("NOVO"));
        QVERIFY(!arquivos::existe(QStringLiteral("D:\\BACKUP\\BAK.BAK")));

        // Put right, the same form saves.
        c.grade().definirTexto(numero, Config2::ColunaValor, QStringLiteral("certo"));
        c.gravarESair();
        QVERIFY(c.fechada());
        QCOMPARE(t.guardados().value(numero - 1), QStringLiteral("certo"));
        QCOMPARE(t.guardados().size(), 135);
    }

    // The whole grid printed: the header on every page with its page number, the descriptions
    // with their accents.
    void impressao() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        ParametrosTeste t;
        Config2 c(t.estado, t.plataforma);
        QTemporaryDir pasta;
        QPrinter impressora(QPrinter::HighResolution);
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(pasta.filePath(QStringLiteral("config2.pdf")));
        QVERIFY(imprimirGrade(c.grade(), impressora, Config2::impressao()));

        QProcess leitor;
        leitor.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), impressora.outputFileName(), QStringLiteral("-")});
        QVERIFY(leitor.waitForFinished(30000));
        QStringList paginas =
            QString::fromUtf8(leitor.readAllStandardOutput()).normalized(QString::NormalizationForm_KC).split(u'\f');
        if (paginas.last().trimmed().isEmpty())
            paginas.removeLast();
        QVERIFY2(paginas.size() >= 3, qPrintable(QString::number(paginas.size())));
        const QString tudo = paginas.join(u' ').simplified();
        for (int n = 1; n <= paginas.size(); ++n) {
            const QString pagina = paginas[n - 1].simplified();
            QVERIFY2(pagina.startsWith(QStringLiteral("Configurador Elovia")), qPrintable(pagina.left(200)));
            QVERIFY2(pagina.contains(QStringLiteral("Configuração avançada do ELOVIA Página %1").arg(n)), qPrintable(pagina));
        }
        for (const char* texto : {"Nome do micro que acionará o Backup", "Inad. c/cálculo de juros", "Percentual de presensa padrão.",
                                  "Pôr na mesma OBS.", "Descrição da ação", "Opção", "C:\\ACBrMonitorPLUS"})
            QVERIFY2(tudo.contains(QString::fromUtf8(texto)), texto);
    }

    // The maintainers' grid: every record and an empty row for a new one; a row is stored when
    // the operator leaves it; a refused row shows the database's message and keeps what was typed.
    void mantenedoras() {
        ParametrosTeste t;
        t.banco().executar(QStringLiteral("INSERT INTO MANTENEDORAS (NOME, UF) VALUES ('Associação Um', 'SP')"));
        Config2 c(t.estado, t.plataforma);
        c.mostrarAba(Config2::AbaMantenedoras);
        ModeloGrade& g = c.mantenedoras();
        QCOMPARE(g.linhas(), 2);
        QCOMPARE(g.headerData(1, Qt::Horizontal).toString(), QStringLiteral("NOME"));
        QCOMPARE(g.texto(1, 2), QStringLiteral("Associação Um"));
        QVERIFY(!(g.flags(g.index(0, 0)) & Qt::ItemIsEditable));  // the counter
        QVERIFY(g.flags(g.index(0, 1)) & Qt::ItemIsEditable);

        QVERIFY(c.sairDaMantenedora(1));  // untouched: nothing written
        g.definirTexto(1, 2, QStringLiteral("Associação Primeira"));
        g.definirTexto(1, 6, QString());
        QVERIFY(c.sairDaMantenedora(1));
        g.definirTexto(2, 2, QStringLiteral("Fundação Dois"));
        QVERIFY(c.sairDaMantenedora(2));
        QCOMPARE(g.linhas(), 3);
        QCOMPARE(g.texto(2, 1), QStringLiteral("2"));

        t.recusar(QStringLiteral("MANTENEDORAS"), QStringLiteral("NOME"), QStringLiteral("RECUSADO"));
        g.definirTexto(2, 2, QStringLiteral("RECUSADO"));
        QVERIFY(!c.sairDaMantenedora(2));
        QCOMPARE(t.plataforma.mensagens.size(), size_t(1));
        QVERIFY(t.plataforma.mensagens[0].texto.contains(QStringLiteral("valor recusado pelo banco")));
        QCOMPARE(g.texto(2, 2), QStringLiteral("RECUSADO"));
        // Nor can the operator leave the tab from that row.
        QVERIFY(!c.mostrarAba(Config2::AbaVaga, 2));
        QCOMPARE(c.aba(), Config2::AbaMantenedoras);
        QCOMPARE(t.plataforma.mensagens.size(), size_t(2));
        QCOMPARE(g.texto(2, 2), QStringLiteral("RECUSADO"));

        BancoDados b = BancoDados::abrir(t.estado.caminhoOperacoes());
        Registros r = b.abrirRegistros(QStringLiteral("SELECT NOME, UF FROM MANTENEDORAS ORDER BY ID"));
        QCOMPARE(r.campo(0).texto(), QStringLiteral("Associação Primeira"));
        QVERIFY(r.campo(1).nulo());
        r.moverProximo();
        QCOMPARE(r.campo(0).texto(), QStringLiteral("Fundação Dois"));
        QCOMPARE(r.quantidade(), 2);

        // Selecting the tab again shows the table afresh.
        c.mostrarAba(Config2::AbaVaga);
        c.mostrarAba(Config2::AbaMantenedoras);
        QCOMPARE(g.linhas(), 3);
        QCOMPARE(g.texto(2, 2), QStringLiteral("Fundação Dois"));
    }
};

QTEST_MAIN(TstConfig2)
#include "tst_config2.moc"
