/*
 * Tests the backup form FrmBackp. iniciarBackup checks the backup folder and its marker, asks for
 * today's date and builds the archive name and the pattern list into the state. It then opens the
 * Compac form modally and closes. Micro supplies the drive and state. Its PlataformaTeste answers
 * questions from `entradas`, records questions, modal forms, cursors and message boxes, and can
 * run a callback where a named form would open. parteDoNome gives the weekday part of a name.
 */
#include "backup/compac.h"
#include "backup/frmbackp.h"
#include "micro_backup.h"
#include "plataforma_teste.h"
#include "startup/estado.h"
#include "unidade_teste.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

using namespace painel;
using namespace painel::backup;
using teste::PlataformaTeste;
using teste::ProgramaEncerrado;

namespace {

const QString AvisoPasta =
    "ATENÇÃO, VERIFIQUE O CAMINHO DO BACKUP NA CONFIGURAÇÃO DO ELOVIA OU SE O MICRO QUE ARMAZENA O BACKUP ESTÁ "
    "LIGADO, CONECTADO E COMPARTILHADO NA REDE INTERNA.";
const QString AvisoData = "PRECISO DA DATA DE HOJE CORRETA!";

}  // namespace

class TesteFrmBackp : public QObject {
    Q_OBJECT

    // The backup computer with the notes and photos folders; parameter 4 = N. The clock says
    // Wednesday 11/12/2024.
    struct Micro : teste::MicroBackup {
        PlataformaTeste plataforma;

        Micro() : MicroBackup({"ELOVIA3/E3BASICO", "ELOVIA3/ESCOLA1/NOTALUNO", "ELOVIA/ELOVIA3/E3fotos"}) {
            estado.ParametrosAvancados[4] = Valor("N");
        }
        // Presses "Iniciar o Backup e sair" with `data` typed into the date box.
        void iniciar(FrmBackp& form, const QString& data) {
            // The answer is queued first, because iniciarBackup takes it from the platform when it
            // asks for the date.
            plataforma.entradas.push_back(data);
            form.iniciarBackup();
        }
    };

private slots:
    void nomeDoArquivo_data() {
        QTest::addColumn<QString>("parametro2");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("base");
        // With parameter 2 at 0, the weekday comes from the clock whatever date is typed. An empty
        // or non-numeric value counts as 0.
        QTest::newRow("0: dia da semana do relógio") << "0" << "11/12/2024" << "C:\\BACKUP\\QUARTA";
        QTest::newRow("0: qualquer data digitada") << "0" << "05/03/2024" << "C:\\BACKUP\\QUARTA";
        QTest::newRow("vazio vale 0") << "" << "05/03/2024" << "C:\\BACKUP\\QUARTA";
        QTest::newRow("texto vale 0") << "abc" << "05/03/2024" << "C:\\BACKUP\\QUARTA";
        // Parameter 1 takes DDMMAA from the typed date: 05/03/2024 gives 050324.
        QTest::newRow("1: DDMMAA da data digitada") << "1" << "05/03/2024" << "C:\\BACKUP\\050324";
        // 2 behaves like 1. "31-01-1999" gives 310199, so the separator characters are not
        // checked.
        QTest::newRow("2 também é DDMMAA") << "2" << "31-01-1999" << "C:\\BACKUP\\310199";
    }
    void nomeDoArquivo() {
        QFETCH(QString, parametro2);
        QFETCH(QString, data);
        QFETCH(QString, base);
        Micro m;
        m.estado.ParametrosAvancados[2] = Valor(parametro2);
        FrmBackp form(m.estado, m.plataforma);
        QString nomeNoCompac;
        // The callback captures the name as it stands when the Compac form opens.
        m.plataforma.formularios["Compac"] = [&] { nomeNoCompac = m.estado.Compac.txtArqCompactado; };

        m.iniciar(form, data);

        QCOMPARE(m.plataforma.perguntas, QStringList{"Digite a data de hoje completa. Ex. DD/MM/AAAA"});
        QCOMPARE(m.plataforma.modais, QStringList{"Compac"});
        QCOMPARE(nomeNoCompac, base);
        // ArquivoZip is the same base with ".ZIP" added.
        QCOMPARE(m.estado.ArquivoZip, base + ".ZIP");
        // The wait cursor is set for the work and then restored.
        QCOMPARE(m.plataforma.cursores, (QStringList{"espera", "normal"}));
        QVERIFY(m.plataforma.mensagens.empty());
        QVERIFY(form.fechado());
    }

    void diasDaSemana() {
        Estado estado;
        const QStringList nomes{"DOMINGO", "SEGUNDA", "TERCA", "QUARTA", "QUINTA", "SEXTA", "SABADO"};
        for (int i = 0; i < 7; ++i) {
            // 8 December 2024 is a Sunday. The weekday comes from `dia`, because the date string
            // passed stays the same for all seven days.
            const QDate dia = QDate(2024, 12, 8).addDays(i);  // a Sunday, then the week
            QCOMPARE(parteDoNome(estado, "08/12/2024", dia), nomes[i]);
        }
        // After the calls, DiasSemana holds the names at positions 1 to 7, starting with Sunday.
        for (int i = 1; i <= 7; ++i)
            QCOMPARE(estado.DiasSemana[i], nomes[i - 1]);
    }

    void dataPropostaEhHoje() {
        Micro m;
        FrmBackp form(m.estado, m.plataforma);
        form.iniciarBackup();  // the proposed answer taken as it is
        QCOMPARE(m.estado.Compac.txtArqCompactado, "C:\\BACKUP\\QUARTA");
        // The same form, switched to parameter 1, names the archive from the clock's date,
        // 11/12/2024 giving 111224.
        m.estado.ParametrosAvancados[2] = Valor("1");
        form.iniciarBackup();
        QCOMPARE(m.estado.Compac.txtArqCompactado, "C:\\BACKUP\\111224");
    }

    void padroes_data() {
        QTest::addColumn<QString>("parametro4");
        QTest::addColumn<bool>("fotos");
        // Only an exact upper-case "S" adds the photos folder.
        QTest::newRow("S") << "S" << true;
        // Lower case and a trailing blank both fail the match.
        QTest::newRow("s minúsculo") << "s" << false;
        QTest::newRow("S com branco") << "S " << false;
        QTest::newRow("N") << "N" << false;
    }
    void padroes() {
        QFETCH(QString, parametro4);
        QFETCH(bool, fotos);
        Micro m;
        m.estado.ParametrosAvancados[4] = Valor(parametro4);
        FrmBackp form(m.estado, m.plataforma);
        m.iniciar(form, "11/12/2024");
        // Expected order: the program folder, then the photos folder, then the other folders in
        // the list below.
        QStringList esperados{"C:\\ELOVIA3\\*.*"};
        if (fotos)
            esperados << "C:\\ELOVIA\\ELOVIA3\\E3fotos\\*.*";
        esperados << "C:\\ELOVIA3\\E3BASICO\\*.*" << "C:\\ELOVIA3\\ESCOLA1\\*.*" << "C:\\ELOVIA3\\ESCOLA1\\E3BASICO\\*.*"
                  << "C:\\ELOVIA3\\ESCOLA1\\NOTALUNO\\*.*";
        QCOMPARE(m.estado.Compac.List1, esperados);
    }

    // A school folder name that leads out of the installation fills no list: the builder then
    // reports a backup that was not made, and the error log says why.
    void pastaDaEscolaIncorretaNaoEntraNaLista() {
        Micro m;
        // "..\..", two levels up, leads out of the installation.
        m.estado.ConfigInicio[14] = "..\\..";
        FrmBackp form(m.estado, m.plataforma);
        m.iniciar(form, "11/12/2024");
        // Compac still opens, with an empty list, so the builder itself reports the failure.
        QCOMPARE(m.plataforma.modais, QStringList{"Compac"});
        QVERIFY(m.estado.Compac.List1.isEmpty());
        const QString log = QString::fromLatin1(m.unidade.bytesDe("ELOVIA/erros.txt"));
        QVERIFY2(log.contains(QLatin1String("..\\..")), qPrintable(log));
    }

    void dataRecusada_data() {
        QTest::addColumn<QString>("data");
        // A date is refused when it is cancelled or its length is not 10: "5/3/2024" has 8
        // characters and "11/12/20245" has 11.
        QTest::newRow("8 caracteres") << "5/3/2024";
        QTest::newRow("cancelada") << "";
        QTest::newRow("11 caracteres") << "11/12/20245";
        // "..\..\..\." is exactly 10 characters, so length alone does not refuse it. A name that
        // climbs out of the folder is also refused.
        QTest::newRow("nome que sai da pasta") << "..\\..\\..\\.";
        // "x:/ab/cdef" is also 10 characters and is refused for naming a drive.
        QTest::newRow("nome com unidade") << "x:/ab/cdef";
    }
    void dataRecusada() {
        QFETCH(QString, data);
        Micro m;
        m.estado.ParametrosAvancados[2] = Valor("1");
        // An archive with the name the right date would give is already there. It must survive
        // every refusal.
        m.unidade.gravarBytes("BACKUP/111224.ZIP", "anterior");
        FrmBackp form(m.estado, m.plataforma);

        m.iniciar(form, data);

        QCOMPARE(m.plataforma.textosMostrados(), QStringList{AvisoData});
        QCOMPARE(m.plataforma.mensagens.front().titulo, "PAINEL");
        // The date warning has only an OK button and a title unlike the folder warning's.
        QCOMPARE(m.plataforma.mensagens.front().botoes, Botoes::Ok);
        QVERIFY(m.plataforma.modais.isEmpty());
        QVERIFY(!form.fechado());
        // A refused date leaves ArquivoZip unset.
        QVERIFY(m.estado.ArquivoZip.isEmpty());

        // The form stays open and takes a right date next.
        m.iniciar(form, "11/12/2024");
        // No callback is set for Compac, so the form is only recorded and the earlier archive
        // stays unchanged.
        QCOMPARE(m.plataforma.modais, QStringList{"Compac"});
        QVERIFY(form.fechado());
        QCOMPARE(m.unidade.bytesDe("BACKUP/111224.ZIP"), "anterior");
    }

    void pastaDeBackupInacessivel_data() {
        QTest::addColumn<QString>("parametro3");
        QTest::addColumn<bool>("marcador");
        // Each row makes the folder check fail before any date is asked. Parameter 3 is taken
        // whole: a comma list and leading blanks are not split or trimmed.
        QTest::newRow("sem BAK.BAK") << "C:\\BACKUP\\" << false;
        QTest::newRow("pasta que não existe") << "C:\\NAOHA\\" << true;
        QTest::newRow("dois caminhos com vírgula") << "C:\\BACKUP\\,C:\\OUTRA\\" << true;
        QTest::newRow("brancos em volta: tomado inteiro") << " C:\\BACKUP\\" << true;
        QTest::newRow("unidade não mapeada") << "Q:\\BACKUP\\" << true;
        QTest::newRow("vazio") << "" << true;
    }
    void pastaDeBackupInacessivel() {
        QFETCH(QString, parametro3);
        QFETCH(bool, marcador);
        Micro m;
        if (!marcador)
            QVERIFY(QFile::remove(m.unidade.caminho("BACKUP/BAK.BAK")));
        m.estado.ParametrosAvancados[3] = Valor(parametro3);
        FrmBackp form(m.estado, m.plataforma);

        // A folder that fails the check ends the program.
        QVERIFY_THROWS_EXCEPTION(ProgramaEncerrado, form.iniciarBackup());

        QCOMPARE(m.plataforma.textosMostrados(), QStringList{AvisoPasta});
        QCOMPARE(m.plataforma.mensagens.front().titulo, "Corvana Sistemas");
        QCOMPARE(m.plataforma.mensagens.front().icone, Icone::Critico);
        // The run stops before the date question and before Compac.
        QVERIFY(m.plataforma.perguntas.isEmpty());
        QVERIFY(m.plataforma.modais.isEmpty());
    }

    void sairSemBackup() {
        Micro m;
        FrmBackp form(m.estado, m.plataforma);
        // Leaving closes the form with no message, question or form shown.
        form.sair();
        QVERIFY(form.fechado());
        QVERIFY(m.plataforma.mensagens.empty());
        QVERIFY(m.plataforma.perguntas.isEmpty());
        QVERIFY(m.plataforma.modais.isEmpty());
    }

    // The whole backup through the builder and the engine: the school's files under their paths,
    // last week's archive of the same weekday still in place while the new one is made.
    void backupDaEscola() {
        Micro m;
        // "S" adds the photos folder to the list.
        m.estado.ParametrosAvancados[4] = Valor("S");
        m.unidade.gravarBytes("ELOVIA3/PAINEL.INI", "[x]");
        m.unidade.gravarBytes("ELOVIA3/ESCOLA1/ARQUIVO.MDB", QByteArray(20000, 'a'));
        m.unidade.gravarBytes("ELOVIA3/ESCOLA1/E3BASICO/MSDOS7.MDB", QByteArray(3000, 'b'));
        // A name with a space and "º" checks that such names reach the archive as unzip reads them
        // in UTF-8.
        m.unidade.gravarBytes("ELOVIA3/ESCOLA1/NOTALUNO/NOTAS 1º ANO.TXT", "notas");
        m.unidade.gravarBytes("ELOVIA/ELOVIA3/E3fotos/ALUNO1.JPG", "foto");
        m.unidade.gravarBytes("BACKUP/QUARTA.ZIP", "semana passada");
        bool anteriorPresente = false;
        // The real builder runs in place of the modal form. First the callback records whether
        // last week's archive is still there when Compac opens.
        m.plataforma.formularios["Compac"] = [&] {
            anteriorPresente = m.unidade.bytesDe("BACKUP/QUARTA.ZIP") == "semana passada";
            Compac compac(m.estado, m.plataforma);
            compac.concluir(compactar(compac.ativar()));
        };
        FrmBackp form(m.estado, m.plataforma);

        m.iniciar(form, "11/12/2024");

        QVERIFY(anteriorPresente);
        QCOMPARE(m.plataforma.textosMostrados(), QStringList{"Backup Concluído."});
        QVERIFY(form.fechado());
        QProcess unzip;
        unzip.start("unzip", {"-Z1", m.unidade.caminho("BACKUP/QUARTA.ZIP")});
        QVERIFY(unzip.waitForFinished(60000));
        QStringList nomes = QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // Sorted, because unzip lists entries in archive order and this test does not fix that
        // order.
        nomes.sort();
        // The empty E3BASICO folders contribute nothing, and entry names are relative to the drive
        // root.
        QCOMPARE(nomes, (QStringList{"ELOVIA/ELOVIA3/E3fotos/ALUNO1.JPG", "ELOVIA3/ESCOLA1/ARQUIVO.MDB",
                                     "ELOVIA3/ESCOLA1/E3BASICO/MSDOS7.MDB", "ELOVIA3/ESCOLA1/NOTALUNO/NOTAS 1º ANO.TXT",
                                     "ELOVIA3/PAINEL.INI"}));
    }
};

QTEST_GUILESS_MAIN(TesteFrmBackp)
#include "tst_frmbackp.moc"
