// The school configuration's logic through the scripted platform, on installations built in a
// temporary drive C:.
#include "config/config.h"
#include "escola_config.h"
#include "platform/registro_fixo.h"

#include <QtTest>

using namespace painel;
using namespace painel::teste;

namespace {

// Logical path of the installation's INICIO.DAD. linhasDe reads it and gives "<ausente>" when it
// cannot be read.
const QString Inicio = QStringLiteral("C:\\ELOVIA3\\E3BASICO\\INICIO.DAD");

// One text per grid row 1 to 14, stored in EMPRESA fields 1 to 14. Row 13 names the logo file and
// row 14 the school folder.
const QStringList Demo = {
    QStringLiteral("Escola Pública Ñandu"), QStringLiteral("Pública"), QStringLiteral("Rua A, 1"),
    QStringLiteral("Centro"), QStringLiteral("São Paulo"), QStringLiteral("SP"), QStringLiteral("01001-000"),
    QStringLiteral("(11) 3456-7890"), QStringLiteral("12.345.678/0001-95"), QStringLiteral("ISENTO"),
    QStringLiteral("Decreto nº 1"), QStringLiteral("Portaria nº 2"), QStringLiteral("LOGO.BMP"),
    QStringLiteral("ESCOLA1")};

// Builds the form and calls ativar, which loads the grid and lists from the databases. The
// unique_ptr lets a test replace one showing with another.
std::unique_ptr<Config> mostrada(EscolaConfig& e, Config::Abertura abertura = Config::Abertura::Menu) {
    auto c = std::make_unique<Config>(e.estado, e.plataforma, abertura);
    c->ativar();
    return c;
}

}  // namespace

class TstConfig : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Stops the run early if temporary folders cannot be created; every installation here lives in
    // one.
    void initTestCase() { QVERIFY(QTemporaryDir().isValid()); }

    // Fields 1 to 14 are stored in encoded form, then a few are overridden with stored values the
    // form must cope with.
    void mostraORegistroDecodificado() {
        EscolaConfig e;
        const QByteArray logo = e.figura(QStringLiteral("ESCOLA1"), QStringLiteral("logo.bmp"));
        std::map<int, Valor> campos;
        for (int i = 0; i < Demo.size(); ++i)
            campos[i + 1] = Valor(codificarEmpresa(Demo[i]));
        // Null, blanks only, and blanks around the text: rows 4 and 5 show empty, and row 6 shows
        // the Demo text.
        campos[4] = Valor();                            // Null
        campos[5] = Valor(QStringLiteral("   "));       // blanks only
        campos[6] = Valor(QStringLiteral("  TQ  "));    // blanks around the stored text
        // The expected grid keeps the first character, code 0, and shows '0' for the second.
        campos[7] = Valor(QString(QChar(0)) + u'1');    // code 0 cannot be lowered: stays
        // The stored name and the file written below differ in case from the logo.bmp made by
        // figura. logotipo still loads a 40x20 picture.
        campos[13] = Valor(QStringLiteral("MPHP/CNQ")); // "LOGO.BMP" in the stored form...
        e.registro(QStringLiteral("ESCOLA1"), campos);
        e.unidade.gravarBytes(QStringLiteral("ELOVIA3/ESCOLA1/LOGO.BMP"), logo);  // ...which is found whatever its case
        e.escolaListada(QStringLiteral("ESCOLA UM"), QStringLiteral("um.bmp"), QStringLiteral("ESCOLA1"));
        // The second listed school has an empty logo name.
        e.escolaListada(QStringLiteral("ESCOLA DOIS"), QString(), QStringLiteral("ESCOLA2"));

        auto c = mostrada(e);
        QStringList esperado = Demo;
        esperado[3] = QString();
        esperado[4] = QString();
        esperado[5] = QStringLiteral("SP");
        esperado[6] = QString(QChar(0)) + u'0';
        QCOMPARE(valores(*c), esperado);
        QCOMPARE(c->grade().texto(1, 1), QStringLiteral("Nome da Escola"));
        // Row labels are compared exactly, trailing blanks included.
        QCOMPARE(c->grade().texto(12, 1), QStringLiteral("Decreto/Portaria 2º "));
        QCOMPARE(c->grade().texto(13, 1), QStringLiteral("Logotipo.bmp "));
        QCOMPARE(c->grade().texto(14, 1), QStringLiteral("Diretório de dados"));
        QCOMPARE(c->logotipo().size(), QSize(40, 20));

        // The school list is 1-based by row and column; column 1 is the name and column 3 the
        // folder.
        QCOMPARE(c->escolas().linhas(), 2);
        QCOMPARE(c->escolas().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Escola"));
        QCOMPARE(c->escolas().texto(2, 1), QStringLiteral("ESCOLA DOIS"));
        QCOMPARE(c->escolas().texto(2, 3), QStringLiteral("ESCOLA2"));
        // 1 here, where row 1 lists ESCOLA1, the current PastaEscola. bancosAusentesOuIncompletos
        // shows 0 when the list is empty.
        QCOMPARE(c->escolaAtual(), 1);
        QVERIFY(e.plataforma.mensagens.empty());
    }

    // Missing, damaged or short databases leave the grid empty or partly filled, silently.
    void bancosAusentesOuIncompletos() {
        {
            // With both databases removed, the grid holds Config::Linhas empty texts (a
            // QStringList of that many empty strings). The list is empty, no logo loads, and no
            // message appears.
            EscolaConfig e;
            QFile::remove(e.unidade.caminho(QStringLiteral("ELOVIA3/ESCOLA1/E3BASICO/ESCOLA.MDB")));
            QFile::remove(e.unidade.caminho(QStringLiteral("ELOVIA3/ESCOLAS.MDB")));
            auto c = mostrada(e);
            QCOMPARE(valores(*c), QStringList(Config::Linhas));
            QCOMPARE(c->escolas().linhas(), 0);
            QCOMPARE(c->escolaAtual(), 0);
            QVERIFY(c->logotipo().isNull());
        }
        {
            EscolaConfig e;
            // 4096 bytes of 'x' are not a database, yet showing still yields an empty grid with no
            // message.
            e.unidade.gravarBytes(QStringLiteral("ELOVIA3/ESCOLA1/E3BASICO/ESCOLA.MDB"), QByteArray(4096, 'x'));
            QCOMPARE(valores(*mostrada(e)), QStringList(Config::Linhas));
        }
        {
            // EMPRESA with two texts only, ESCOLAS with one field; the logo file is no picture.
            EscolaConfig e;
            // EMPRESA is rebuilt with only fields 1 and 2 after the ID, so just rows 1 and 2 get
            // text.
            BancoDados b = BancoDados::abrir(EscolaConfig::banco(QStringLiteral("ESCOLA1")));
            b.executar(QStringLiteral("DROP TABLE EMPRESA"));
            b.executar(QStringLiteral("CREATE TABLE EMPRESA (ID LONG, NOME TEXT(50), FANTASIA TEXT(50))"));
            b.executar(QStringLiteral("INSERT INTO EMPRESA VALUES (1, ?, ?)"),
                       {Valor(codificarEmpresa(QStringLiteral("Um"))), Valor(codificarEmpresa(QStringLiteral("Dois")))});
            BancoDados l = BancoDados::abrir(QStringLiteral("C:\\ELOVIA3\\ESCOLAS.MDB"));
            l.executar(QStringLiteral("DROP TABLE ESCOLAS"));
            // ESCOLAS with one column: the name shows, and the folder column stays empty.
            l.executar(QStringLiteral("CREATE TABLE ESCOLAS (ESCOLA TEXT(50))"));
            l.executar(QStringLiteral("INSERT INTO ESCOLAS VALUES ('SÓ O NOME')"));
            auto c = mostrada(e);
            QCOMPARE(c->grade().texto(1, 2), QStringLiteral("Um"));
            QCOMPARE(c->grade().texto(2, 2), QStringLiteral("Dois"));
            QCOMPARE(c->escolas().texto(1, 1), QStringLiteral("SÓ O NOME"));
            QCOMPARE(c->escolas().texto(1, 3), QString());
            QVERIFY(e.plataforma.mensagens.empty());
        }
    }

    // A new record gets the rows that hold text; INICIO.DAD names the folder; the form closes.
    void gravaORegistroNovo() {
        EscolaConfig e;
        auto c = mostrada(e);
        bool fechou = false;
        c->aoFechar([&] { fechou = true; });
        // Surrounding blanks are dropped before encoding, so field 1 matches the encoded "Escola
        // Nova" and field 14 matches "ESCOLA1".
        c->grade().definirTexto(1, 2, QStringLiteral("  Escola Nova  "));
        c->grade().definirTexto(3, 2, QStringLiteral("Rua B"));
        c->grade().definirTexto(14, 2, QStringLiteral("ESCOLA1 "));
        c->gravarESair();

        QVERIFY(fechou && c->fechada());
        // Opened from the menu, the form asks for no reopening.
        QVERIFY(!c->reabrirEm());  // opened from the menu: the menu is back
        QCOMPARE(EscolaConfig::quantidadeDeRegistros(QStringLiteral("ESCOLA1")), 1);
        Registros r = BancoDados::abrir(EscolaConfig::banco(QStringLiteral("ESCOLA1"))).abrirRegistros(QStringLiteral("EMPRESA"));
        QCOMPARE(r.campo(1).texto(), codificarEmpresa(QStringLiteral("Escola Nova")));
        // Rows left empty in a new record store Null. Row 13 is empty, so LOGO also stays Null.
        QVERIFY(r.campo(2).nulo());
        // Row 3's stored bytes are compared as a literal, not through codificarEmpresa.
        QCOMPARE(r.campo(3).texto(), QStringLiteral("Svb!C"));
        QVERIFY(r.campo(13).nulo() && r.campo(QStringLiteral("LOGO")).nulo());
        QCOMPARE(r.campo(14).texto(), codificarEmpresa(QStringLiteral("ESCOLA1")));
        // INICIO.DAD is written with one line, row 14's folder.
        QCOMPARE(e.linhasDe(Inicio), QStringList{QStringLiteral("ESCOLA1")});
        QVERIFY(e.plataforma.mensagens.empty());
    }

    // An emptied row keeps its field; a changed row is stored; what is left as shown keeps its bytes.
    void linhasVaziasEInalteradas() {
        EscolaConfig e;
        std::map<int, Valor> campos;
        for (int i = 0; i < Demo.size(); ++i)
            campos[i + 1] = Valor(codificarEmpresa(Demo[i]));
        // Blanks the grid does not show. Since row 3 is left as shown, the field keeps them.
        campos[3] = Valor(QStringLiteral(" Svb!B ")); // blanks that the form does not show
        campos[7] = Valor(QString(QChar(0)));         // a code that cannot be lowered
        // A number in a text field. The second unchanged save must keep both its type and its
        // value.
        campos[9] = Valor(qint64(123));               // a number where a text should be
        e.registro(QStringLiteral("ESCOLA1"), campos);
        const QByteArray logo = e.figura(QStringLiteral("ESCOLA1"), QStringLiteral("LOGO.BMP"));

        // Saved twice unchanged: the logo goes in once, then nothing moves.
        mostrada(e)->gravarESair();
        const QStringList primeiro = EscolaConfig::bytesDoRegistro(QStringLiteral("ESCOLA1"));
        QCOMPARE(primeiro.last(), QStringLiteral("QByteArray:") + QString::fromLatin1(logo.toHex()));
        auto c = mostrada(e);
        c->gravarESair();
        QCOMPARE(EscolaConfig::bytesDoRegistro(QStringLiteral("ESCOLA1")), primeiro);
        Registros r = BancoDados::abrir(EscolaConfig::banco(QStringLiteral("ESCOLA1"))).abrirRegistros(QStringLiteral("EMPRESA"));
        QCOMPARE(r.campo(3).texto(), QStringLiteral(" Svb!B "));
        QCOMPARE(r.campo(7).texto(), QString(QChar(0)));

        c = mostrada(e);
        // A row of blanks does not clear the field: reopening shows Demo[1]. The changed row 4 is
        // stored, and the record count stays 1, so saving updates the record rather than adding
        // one.
        c->grade().definirTexto(2, 2, QStringLiteral("   "));
        c->grade().definirTexto(4, 2, QStringLiteral("Vila Nova"));
        c->gravarESair();
        c = mostrada(e);
        QCOMPARE(c->grade().texto(2, 2), Demo[1]);
        QCOMPARE(c->grade().texto(4, 2), QStringLiteral("Vila Nova"));
        QCOMPARE(EscolaConfig::quantidadeDeRegistros(QStringLiteral("ESCOLA1")), 1);
    }

    // Every character of the code page that the shift gives back survives a save and a showing.
    void todoCaractereVoltaComoDigitado() {
        EscolaConfig e;
        QString todos;
        // Codes 1 to 254. Code 255 is left out; caractereSemVoltaRecusado shows it is refused.
        for (int codigo = 1; codigo < 255; ++codigo)
            todos += texto::caractereCp1252(codigo);
        QVERIFY(!caractereSemVolta(todos));
        auto c = mostrada(e);
        c->grade().definirTexto(1, 2, todos);
        // A save needs a folder in row 14; a blank one is refused (see the "vazia" row of
        // pastaRecusada).
        c->grade().definirTexto(14, 2, QStringLiteral("ESCOLA1"));
        c->gravarESair();
        QVERIFY(c->fechada());
        QCOMPARE(mostrada(e)->grade().texto(1, 2), todos);
    }

    void caractereSemVoltaRecusado_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("nomeado");
        // A code-page character is named with its code. A character outside the page is named only
        // by itself.
        QTest::newRow("ÿ") << QStringLiteral("Ÿpsilon ÿ") << QStringLiteral("\"ÿ\" (código 255)");
        QTest::newRow("fora da página") << QStringLiteral("Escola 学") << QStringLiteral("\"学\"");
    }
    void caractereSemVoltaRecusado() {
        QFETCH(QString, texto);
        QFETCH(QString, nomeado);
        EscolaConfig e;
        e.registroDeTextos(QStringLiteral("ESCOLA1"), Demo);
        const QStringList antes = EscolaConfig::bytesDoRegistro(QStringLiteral("ESCOLA1"));
        auto c = mostrada(e);
        // Row 4 is a valid change, yet the refusal of row 5 stores nothing at all: the record's
        // bytes stay as before and INICIO.DAD is not written.
        c->grade().definirTexto(4, 2, QStringLiteral("Outro bairro"));
        c->grade().definirTexto(5, 2, texto);
        c->gravarESair();

        QVERIFY(!c->fechada());
        QCOMPARE(e.plataforma.mensagens.size(), size_t(1));
        QVERIFY2(e.plataforma.mensagens[0].texto.contains(nomeado), qPrintable(e.plataforma.mensagens[0].texto));
        // The message names the refused row by its label.
        QVERIFY(e.plataforma.mensagens[0].texto.contains(QStringLiteral("\"Cidade\"")));
        QCOMPARE(EscolaConfig::bytesDoRegistro(QStringLiteral("ESCOLA1")), antes);
        QCOMPARE(e.linhasDe(Inicio), QStringList{QStringLiteral("<ausente>")});
        QCOMPARE(c->grade().texto(5, 2), texto);  // the edits stay for the operator to mend
    }

    // Another folder in row 14: the record goes into that school's database and INICIO.DAD
    // points at it; at start-up the form comes back on it, from the menu it stays closed.
    void outraPastaNaLinha14() {
        EscolaConfig e;
        e.registroDeTextos(QStringLiteral("ESCOLA1"), Demo);
        e.escola(QStringLiteral("ESCOLA2"));
        const QStringList antes = EscolaConfig::bytesDoRegistro(QStringLiteral("ESCOLA1"));
        // INICIO.DAD starts out naming ESCOLA1, so the save must rewrite it.
        texto::gravarLinhas(Inicio, {QStringLiteral("ESCOLA1")});

        // Each opening gets a fresh form, with row 14 changed to ESCOLA2. Only the start-up
        // opening asks to be reopened on the new folder.
        for (const auto abertura : {Config::Abertura::Partida, Config::Abertura::Menu}) {
            auto c = mostrada(e, abertura);
            c->grade().definirTexto(14, 2, QStringLiteral("ESCOLA2"));
            c->gravarESair();
            QVERIFY(c->fechada());
            QCOMPARE(c->reabrirEm(), abertura == Config::Abertura::Partida ? std::optional(QStringLiteral("ESCOLA2"))
                                                                         : std::nullopt);
        }
        // ESCOLA1's record is untouched; the rows are saved into ESCOLA2's database.
        QCOMPARE(EscolaConfig::bytesDoRegistro(QStringLiteral("ESCOLA1")), antes);
        QCOMPARE(e.linhasDe(Inicio), QStringList{QStringLiteral("ESCOLA2")});
        // The fourth argument opens the form on ESCOLA2. Rows 1 to 13 match Demo, row 14 shows
        // ESCOLA2, and ESCOLA2 holds one record after two saves.
        Config reaberta(e.estado, e.plataforma, Config::Abertura::Partida, QStringLiteral("ESCOLA2"));
        reaberta.ativar();
        QCOMPARE(valores(reaberta).mid(0, 13), Demo.mid(0, 13));
        QCOMPARE(reaberta.grade().texto(14, 2), QStringLiteral("ESCOLA2"));
        QCOMPARE(EscolaConfig::quantidadeDeRegistros(QStringLiteral("ESCOLA2")), 1);
    }

    void pastaRecusada_data() {
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<QString>("aviso");
        const QString nome = QStringLiteral("não pode ser usado");
        // Each of these folders is refused with the same wording: going up, a slash, a drive, dot
        // names (even with blanks around them) and a control character.
        QTest::newRow("subindo") << QStringLiteral("..\\ESCOLA1") << nome;
        QTest::newRow("barra") << QStringLiteral("ESCOLA1/E3BASICO") << nome;
        QTest::newRow("unidade") << QStringLiteral("D:ESCOLA1") << nome;
        QTest::newRow("ponto") << QStringLiteral(".") << nome;
        QTest::newRow("dois pontos") << QStringLiteral(" .. ") << nome;
        QTest::newRow("controle") << QStringLiteral("ESCOLA\x01") << nome;
        // A blank folder gets its own prompt instead.
        QTest::newRow("vazia") << QStringLiteral("   ") << QStringLiteral("Informe o diretório");
    }
    void pastaRecusada() {
        QFETCH(QString, pasta);
        QFETCH(QString, aviso);
        EscolaConfig e;
        // Even when opened at start-up, a refused save asks for no reopening, creates no record
        // and writes no INICIO.DAD.
        auto c = mostrada(e, Config::Abertura::Partida);
        c->grade().definirTexto(1, 2, QStringLiteral("Escola"));
        c->grade().definirTexto(14, 2, pasta);
        c->gravarESair();
        QVERIFY(!c->fechada() && !c->reabrirEm());
        QCOMPARE(e.plataforma.mensagens.size(), size_t(1));
        QVERIFY2(e.plataforma.mensagens[0].texto.contains(aviso), qPrintable(e.plataforma.mensagens[0].texto));
        QVERIFY(e.plataforma.mensagens[0].texto.contains(QStringLiteral("Nada foi gravado")));
        QCOMPARE(EscolaConfig::quantidadeDeRegistros(QStringLiteral("ESCOLA1")), 0);
        QCOMPARE(e.linhasDe(Inicio), QStringList{QStringLiteral("<ausente>")});
    }

    // The database refuses, the folder has no database, or INICIO.DAD cannot be written: a
    // message names the file, and the form stays open with the edits.
    void gravacaoRecusada() {
        {
            EscolaConfig e;
            // The trigger aborts every insert into EMPRESA. The message must name the database
            // file, and row 1 keeps the edit.
            BancoDados::abrir(EscolaConfig::banco(QStringLiteral("ESCOLA1")))
                .executar(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON EMPRESA BEGIN "
                                         "SELECT RAISE(ABORT, 'recusado'); END"));
            auto c = mostrada(e);
            c->grade().definirTexto(1, 2, QStringLiteral("Escola"));
            c->grade().definirTexto(14, 2, QStringLiteral("ESCOLA1"));
            c->gravarESair();
            QVERIFY(!c->fechada());
            QCOMPARE(e.plataforma.mensagens.size(), size_t(1));
            QVERIFY(e.plataforma.mensagens[0].texto.contains(QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\E3BASICO\\ESCOLA.MDB")));
            QCOMPARE(e.linhasDe(Inicio), QStringList{QStringLiteral("<ausente>")});
            QCOMPARE(c->grade().texto(1, 2), QStringLiteral("Escola"));
        }
        {
            EscolaConfig e;
            auto c = mostrada(e);
            // ESCOLA9 has no folder or database. Only the shown texts are checked, joined, for the
            // missing database's path.
            c->grade().definirTexto(14, 2, QStringLiteral("ESCOLA9"));
            c->gravarESair();
            QVERIFY(!c->fechada());
            QVERIFY(e.plataforma.textosMostrados().join(u'|').contains(QStringLiteral("ESCOLA9\\E3BASICO\\ESCOLA.MDB")));
            QCOMPARE(e.linhasDe(Inicio), QStringList{QStringLiteral("<ausente>")});
        }
        {
            EscolaConfig e;
            // A directory in place of INICIO.DAD makes the file unwritable. The message names its
            // logical path.
            QDir().mkpath(e.unidade.caminho(QStringLiteral("ELOVIA3/E3BASICO/INICIO.DAD")));
            auto c = mostrada(e);
            c->grade().definirTexto(14, 2, QStringLiteral("ESCOLA1"));
            c->gravarESair();
            QVERIFY(!c->fechada());
            QCOMPARE(e.plataforma.mensagens.size(), size_t(1));
            QVERIFY(e.plataforma.mensagens[0].texto.contains(Inicio));
        }
    }

    // LOGO receives the picture file that rows 13 and 14 name; a file that is missing or no
    // picture leaves it as it was.
    void logotipoNoCampoLogo() {
        EscolaConfig e;
        // Blue A.BMP, green B.BMP, and a C.BMP that is not a picture.
        const QByteArray azul = e.figura(QStringLiteral("ESCOLA1"), QStringLiteral("A.BMP"));
        const QByteArray verde = e.figura(QStringLiteral("ESCOLA1"), QStringLiteral("B.BMP"), Qt::green);
        e.unidade.gravarBytes(QStringLiteral("ELOVIA3/ESCOLA1/C.BMP"), "no picture");
        const auto logoGravado = [&] {
            return BancoDados::abrir(EscolaConfig::banco(QStringLiteral("ESCOLA1")))
                .abrirRegistros(QStringLiteral("EMPRESA"))
                .campo(QStringLiteral("LOGO"))
                .variante()
                .toByteArray();
        };
        const auto gravarCom = [&](const QString& arquivo) {
            auto c = mostrada(e);
            c->grade().definirTexto(13, 2, arquivo);
            c->grade().definirTexto(14, 2, QStringLiteral("ESCOLA1"));
            c->gravarESair();
            QVERIFY(c->fechada());
        };
        // A.BMP stores its bytes. C.BMP (no picture) and AUSENTE.BMP (missing) leave them as they
        // were. A missing file also makes the next showing load no logo.
        gravarCom(QStringLiteral("A.BMP"));
        QCOMPARE(logoGravado(), azul);
        gravarCom(QStringLiteral("C.BMP"));
        QCOMPARE(logoGravado(), azul);
        gravarCom(QStringLiteral("AUSENTE.BMP"));
        QCOMPARE(logoGravado(), azul);
        QVERIFY(mostrada(e)->logotipo().isNull());
        // A name that goes up out of the folder leaves LOGO unchanged. The message list stays
        // empty, so the refusal is silent.
        gravarCom(QStringLiteral("..\\ESCOLA1\\B.BMP"));
        QCOMPARE(logoGravado(), azul);
        // The lowercase name still finds B.BMP, and LOGO and the shown logo turn green.
        gravarCom(QStringLiteral("b.bmp"));
        QCOMPARE(logoGravado(), verde);
        QCOMPARE(mostrada(e)->logotipo().pixelColor(0, 0), QColor(Qt::green));
        QVERIFY(e.plataforma.mensagens.empty());
    }

    // "Usar": the chosen school into rows 1, 2, 13 and 14, the save, and with it the maintenance
    // code into both SERVICO.DAD and the monitor program's settings and command.
    void usar_data() {
        QTest::addColumn<bool>("marcador");
        QTest::addColumn<bool>("configuracaoDaEscola");
        QTest::addColumn<QString>("copiada");
        // The columns are marker file present, school INI present, and the INI expected in the
        // monitor folder. With the marker the installation's INI is copied even when the school
        // has its own. Without it the school's INI is copied, and with neither nothing is copied
        // (bytesDe gives "<ausente>").
        QTest::newRow("em casa") << true << true << QStringLiteral("[geral]\r\norigem=instalacao\r\n");
        QTest::newRow("na escola") << false << true << QStringLiteral("[geral]\r\norigem=escola\r\n");
        QTest::newRow("escola sem configuracao") << false << false << QStringLiteral("<ausente>");
    }
    void usar() {
        QFETCH(bool, marcador);
        QFETCH(bool, configuracaoDaEscola);
        QFETCH(QString, copiada);
        EscolaConfig e;
        e.registroDeTextos(QStringLiteral("ESCOLA1"), Demo);
        e.escola(QStringLiteral("ESCOLA2"));
        e.escolaListada(QStringLiteral("ESCOLA UM"), QStringLiteral("LOGO.BMP"), QStringLiteral("ESCOLA1"));
        e.escolaListada(QStringLiteral("COLÉGIO DOIS"), QStringLiteral("DOIS.BMP"), QStringLiteral("ESCOLA2"));
        const QByteArray logo = e.figura(QStringLiteral("ESCOLA2"), QStringLiteral("DOIS.BMP"));
        // The monitor folder must exist for the settings and the command file to be written.
        QDir().mkpath(e.unidade.caminho(QStringLiteral("ACBrMonitorPLUS")));
        if (marcador)
            e.unidade.gravarBytes(QStringLiteral("ELOVIA3/EM_CASA_ELOVIA.TXT"), "");
        e.unidade.gravarBytes(QStringLiteral("ELOVIA3/ACBrMonitor.INI"), "[geral]\r\norigem=instalacao\r\n");
        if (configuracaoDaEscola)
            e.unidade.gravarBytes(QStringLiteral("ELOVIA3/ESCOLA2/E3BASICO/ACBrMonitor.INI"), "[geral]\r\norigem=escola\r\n");

        auto c = mostrada(e, Config::Abertura::Partida);
        // The form is on the programmer tab when "Usar" runs; afterwards it is back on the school
        // tab.
        c->mostrarAba(Config::AbaProgramador);
        // List row 2, COLÉGIO DOIS in ESCOLA2.
        c->selecionarEscola(2);
        c->usar();

        QVERIFY(c->fechada());
        QCOMPARE(c->aba(), Config::AbaEscola);
        QCOMPARE(c->reabrirEm(), std::optional(QStringLiteral("ESCOLA2")));
        // Both SERVICO.DAD files get the same three bytes.
        QCOMPARE(e.unidade.bytesDe(QStringLiteral("ELOVIA/SERVICO.DAD")), QByteArray("48 "));
        QCOMPARE(e.unidade.bytesDe(QStringLiteral("SERVICO.DAD")), QByteArray("48 "));
        QCOMPARE(QString::fromLatin1(e.unidade.bytesDe(QStringLiteral("ACBrMonitorPLUS/ACBrMonitor.INI"))), copiada);
        QCOMPARE(e.unidade.bytesDe(QStringLiteral("ACBrMonitorPLUS/entnfe.txt")), QByteArray("ACBr.lerini\r\n"));
        QCOMPARE(e.linhasDe(Inicio), QStringList{QStringLiteral("ESCOLA2")});

        // The chosen school's record: its name twice, its logo, its folder, the other rows as shown.
        Config dois(e.estado, e.plataforma, Config::Abertura::Partida, QStringLiteral("ESCOLA2"));
        dois.ativar();
        QStringList esperado = Demo;
        // Rows 1 and 2 both take the list's name, row 13 the listed logo and row 14 the folder.
        // The other rows keep what the grid showed for ESCOLA1.
        esperado[0] = esperado[1] = QStringLiteral("COLÉGIO DOIS");
        esperado[12] = QStringLiteral("DOIS.BMP");
        esperado[13] = QStringLiteral("ESCOLA2");
        QCOMPARE(valores(dois), esperado);
        // LOGO holds the bytes of DOIS.BMP from ESCOLA2's folder.
        QCOMPARE(BancoDados::abrir(EscolaConfig::banco(QStringLiteral("ESCOLA2")))
                     .abrirRegistros(QStringLiteral("EMPRESA"))
                     .campo(QStringLiteral("LOGO"))
                     .variante()
                     .toByteArray(),
                 logo);
        QVERIFY(e.plataforma.mensagens.empty());
    }

    // A chosen school whose record cannot be saved leaves the machine as it was: no maintenance
    // code, the monitor program's settings and command untouched, the form open.
    void usarEscolaRecusada_data() {
        // Each row sets up a different way for ESCOLA2's save to fail.
        QTest::addColumn<QString>("sql");  // run on ESCOLA2's database; empty: the school has none
        QTest::newRow("sem ESCOLA.MDB") << QString();
        QTest::newRow("sem EMPRESA") << QStringLiteral("DROP TABLE EMPRESA");
        QTest::newRow("registro recusado")
            << QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON EMPRESA BEGIN SELECT RAISE(ABORT, 'recusado'); END");
    }
    void usarEscolaRecusada() {
        QFETCH(QString, sql);
        EscolaConfig e;
        e.registroDeTextos(QStringLiteral("ESCOLA1"), Demo);
        e.escolaListada(QStringLiteral("COLÉGIO DOIS"), QStringLiteral("DOIS.BMP"), QStringLiteral("ESCOLA2"));
        // The database is created only when there is SQL to run on it.
        if (!sql.isEmpty()) {
            e.escola(QStringLiteral("ESCOLA2"));
            BancoDados::abrir(EscolaConfig::banco(QStringLiteral("ESCOLA2"))).executar(sql);
        }
        // The marker, installation INI, prior monitor INI and SERVICO.DAD contents are all set
        // beforehand. A successful "Usar" would change each of them, so any change shows that
        // something was written.
        e.unidade.gravarBytes(QStringLiteral("ELOVIA3/EM_CASA_ELOVIA.TXT"), "");
        e.unidade.gravarBytes(QStringLiteral("ELOVIA3/ACBrMonitor.INI"), "[geral]\r\norigem=instalacao\r\n");
        const QByteArray monitor("[geral]\r\norigem=anterior\r\n");
        QDir().mkpath(e.unidade.caminho(QStringLiteral("ACBrMonitorPLUS")));
        e.unidade.gravarBytes(QStringLiteral("ACBrMonitorPLUS/ACBrMonitor.INI"), monitor);
        e.unidade.gravarBytes(QStringLiteral("ELOVIA/SERVICO.DAD"), "0  ");
        e.unidade.gravarBytes(QStringLiteral("SERVICO.DAD"), "0  ");

        auto c = mostrada(e);
        // The list holds only COLÉGIO DOIS, so row 1 is ESCOLA2.
        c->selecionarEscola(1);
        c->usar();

        // One message names ESCOLA2's database and says nothing was saved. Every file checked
        // keeps its prior bytes; a missing file reads as "<ausente>".
        QVERIFY(!c->fechada());
        QCOMPARE(e.plataforma.mensagens.size(), size_t(1));
        QVERIFY2(e.plataforma.mensagens[0].texto.contains(QStringLiteral("ESCOLA2\\E3BASICO\\ESCOLA.MDB")) &&
                     e.plataforma.mensagens[0].texto.contains(QStringLiteral("Nada foi gravado")),
                 qPrintable(e.plataforma.mensagens[0].texto));
        QCOMPARE(e.unidade.bytesDe(QStringLiteral("ELOVIA/SERVICO.DAD")), QByteArray("0  "));
        QCOMPARE(e.unidade.bytesDe(QStringLiteral("SERVICO.DAD")), QByteArray("0  "));
        QCOMPARE(e.unidade.bytesDe(QStringLiteral("ACBrMonitorPLUS/ACBrMonitor.INI")), monitor);
        QCOMPARE(e.unidade.bytesDe(QStringLiteral("ACBrMonitorPLUS/entnfe.txt")), QByteArray("<ausente>"));
        QCOMPARE(e.linhasDe(Inicio), QStringList{QStringLiteral("<ausente>")});
        // The edit "Usar" made to row 14 stays on the open form.
        QCOMPARE(c->grade().texto(Config::LinhaDiretorio, 2), QStringLiteral("ESCOLA2"));
    }

    // An empty school list changes no row; the rest runs, and the monitor folder missing is no
    // reason to stop.
    void usarSemEscolas() {
        EscolaConfig e;
        e.registroDeTextos(QStringLiteral("ESCOLA1"), Demo);
        // With codes 365, 7 and 12, ELOVIA\SERVICO.DAD must hold "12 ", the third code followed by
        // a blank.
        e.estado.Instalacao.codigosManutencaoLigar = {365, 7, 12};
        auto c = mostrada(e);
        // An empty school list gives 0; "Usar" then changes no row but still saves and closes.
        QCOMPARE(c->escolaAtual(), 0);
        c->usar();
        QVERIFY(c->fechada());
        QCOMPARE(valores(*mostrada(e)), Demo);
        QCOMPARE(e.unidade.bytesDe(QStringLiteral("ELOVIA/SERVICO.DAD")), QByteArray("12 "));
        // No command file is written, because the monitor folder was never made here.
        QCOMPARE(e.unidade.bytesDe(QStringLiteral("ACBrMonitorPLUS/entnfe.txt")), QByteArray("<ausente>"));
        // The save still wrote INICIO.DAD with the folder in Demo's row 14.
        QCOMPARE(e.linhasDe(Inicio), QStringList{QStringLiteral("ESCOLA1")});
    }
};

// QTEST_MAIN creates the application object the form's grid and models run under.
QTEST_MAIN(TstConfig)
#include "tst_config.moc"
