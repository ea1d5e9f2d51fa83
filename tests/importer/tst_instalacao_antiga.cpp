// An old installation brought in whole: its Access databases converted in place, the originals kept
// for undoing it, the school record's texts stored with this system's shift, and then the program's
// own start-up and login on it, as a school's first day after the import.
#include "access/acesso.h"
#include "access/conversao_codigos.h"
#include "data/banco_dados.h"
#include "importer/importacao_instalacao.h"
#include "install/instalador.h"
#include "pasta_jet.h"
#include "platform/caminhos.h"
#include "plataforma_teste.h"
#include "startup/estado.h"
#include "startup/inicio.h"
#include "startup/registro_escola.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

using namespace painel;
using namespace painel::importacao;

namespace {

const QString Antiga = QStringLiteral("instalacao-antiga/ELOVIA3");
const QStringList Bancos{"ESCOLA1/ARQUIVO.MDB", "ESCOLA1/E3BASICO/ESCOLA.MDB", "ESCOLA1/E3BASICO/MSDOS7.MDB",
                         "ESCOLAS.MDB", "XARQUIVO.MDB", "XMSDOS7.MDB"};

QByteArray conteudo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A copy of the old installation as drive C:, writable as a server's copy of it would be.
struct CopiaAntiga {
    QTemporaryDir raiz;
    QString c, programas;
    CopiaAntiga() {
        c = raiz.filePath("c");
        programas = raiz.filePath("programas");
        QDir().mkpath(c + "/ELOVIA3");
        QDir().mkpath(programas);
        QDirIterator it(jet(Antiga), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString origem = it.next();
            const QString destino = c + "/ELOVIA3/" + QDir(jet(Antiga)).relativeFilePath(origem);
            if (it.fileInfo().isDir())
                QDir().mkpath(destino);
            else
                QFile::copy(origem, destino);
            QFile::setPermissions(destino, QFile::permissions(destino) | QFile::WriteOwner);
        }
        QFile programa(programas + "/" + instalacao::nomeExecutavel("painel"));
        programa.open(QIODevice::WriteOnly);
        programa.write("programa");
        caminhos::definirUnidades("C=" + c);
    }
    QString host(const QString& relativo) const { return c + "/ELOVIA3/" + relativo; }

    PedidoImportacao pedido(QStringList* linhas = nullptr) const {
        PedidoImportacao p;
        p.pasta = "C:\\ELOVIA3";
        p.sim = true;
        p.pastaProgramas = programas;
        p.agora = QDateTime(QDate(2026, 12, 13), QTime(9, 30, 0));
        if (linhas)
            p.informar = [linhas](const QString& l) { *linhas << l; };
        return p;
    }
};

}  // namespace

class TesteInstalacaoAntiga : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (semPastaJet())
            QSKIP("../shared/jet is missing");
    }

    void importaEEntraComOCodigoAntigo() {
        CopiaAntiga copia;
        QStringList relatorio;
        QCOMPARE(importarInstalacao(copia.pedido(&relatorio)), int(Convertido));

        const QString emergencia = copia.c + "/ELOVIA/EMERGENCIA/IMPORTACAO-20261213-093000/ELOVIA3/";
        for (const QString& banco : Bancos) {
            QVERIFY2(conteudo(emergencia + banco) == conteudo(jet(Antiga + "/" + banco)), qPrintable(banco));
            QVERIFY2(conteudo(copia.host(banco)).startsWith("SQLite format 3"), qPrintable(banco));
        }
        QCOMPARE(conteudo(copia.host("ESCOLA1/LOGO.BMP")), conteudo(jet(Antiga + "/ESCOLA1/LOGO.BMP")));
        // The originals' folder is private; the installation's ELOVIA stays every workstation's.
        QCOMPARE(QFile::permissions(copia.c + "/ELOVIA/EMERGENCIA/IMPORTACAO-20261213-093000") & 0x0077, 0);
        QVERIFY(QDir(copia.raiz.path()).mkdir("comum"));
        QCOMPARE(QFile::permissions(copia.c + "/ELOVIA"), QFile::permissions(copia.raiz.filePath("comum")));
        for (const char* acrescentado : {"PAINEL.INI", "TRANSPORTE.INI"})
            QVERIFY(QFile::exists(copia.host(acrescentado)));
        QVERIFY2(relatorio.contains("    registro da escola: deslocamento antigo 3"), qPrintable(relatorio.join('\n')));

        {
            BancoDados escola = BancoDados::abrir("C:\\ELOVIA3\\ESCOLA1\\E3BASICO\\ESCOLA.MDB");
            Registros empresa = escola.abrirRegistros("EMPRESA");
            QCOMPARE(decodificarEmpresa(empresa.campo("DIRETORIO").texto()), QStringLiteral("ESCOLA1"));
            QCOMPARE(decodificarEmpresa(empresa.campo("NOME").texto()), QStringLiteral("COLÉGIO SÃO JOÃO BATISTA"));
        }

        // The first start, as the program runs it, then the login with the old codes.
        painel::teste::PlataformaTeste plataforma;
        plataforma.programa = "C:\\ELOVIA3";
        Estado estado;
        Inicio inicio(estado, plataforma);
        inicio.aposAbrirOperacoes.push_back([&] { converterCodigosAntigos(*estado.BancoOperacoes); });
        inicio.executar();
        QVERIFY2(plataforma.modais.contains("PAINEL"), qPrintable(plataforma.textosMostrados().join('\n')));

        estado.ProgramaEscolhido = "ACADEMICO.EXE";
        estado.NumeroPrograma = "1";
        Acesso errado(estado, plataforma);
        errado.ok("1234");
        QVERIFY(plataforma.processos.empty());
        Acesso mestre(estado, plataforma);
        mestre.ok("diretor 2000");
        QVERIFY(plataforma.modais.contains("Gerente"));
        Acesso coordenador(estado, plataforma);
        QVERIFY_THROWS_EXCEPTION(painel::teste::ProgramaEncerrado, coordenador.ok("2468"));
        QCOMPARE(plataforma.processos.size(), size_t(1));
        QCOMPARE(plataforma.processos[0].programa, QStringLiteral("C:\\ELOVIA3\\ACADEMICO.EXE"));
        QVERIFY2(plataforma.processos[0].argumento.contains("<COORDENADOR>"), qPrintable(plataforma.processos[0].argumento));
    }

    // Nothing is changed while the old suite may still have a database open, nor when the person
    // running it says no; a run over what is already converted has nothing to do.
    void recusasAntesDeMudarQualquerCoisa() {
        CopiaAntiga copia;
        QFile trava(copia.host("ESCOLA1/arquivo.ldb"));
        QVERIFY(trava.open(QIODevice::WriteOnly));
        trava.close();
        QStringList relatorio;
        QCOMPARE(importarInstalacao(copia.pedido(&relatorio)), int(NadaFeito));
        QVERIFY2(relatorio.last().contains("C:\\ELOVIA3\\ESCOLA1\\arquivo.ldb"), qPrintable(relatorio.join('\n')));
        trava.remove();

        PedidoImportacao naoQuer = copia.pedido();
        naoQuer.sim = false;
        naoQuer.confirmar = [](const QString&) { return false; };
        QCOMPARE(importarInstalacao(naoQuer), int(NadaFeito));
        for (const QString& banco : Bancos)
            QVERIFY2(conteudo(copia.host(banco)) == conteudo(jet(Antiga + "/" + banco)), qPrintable(banco));
        QVERIFY(!QFile::exists(copia.host("PAINEL.INI")));
        QVERIFY(!QDir(copia.c + "/ELOVIA/EMERGENCIA").exists());

        QCOMPARE(importarInstalacao(copia.pedido()), int(Convertido));
        QCOMPARE(importarInstalacao(copia.pedido()), int(NadaFeito));
    }

    // A database that fails its check keeps its original where it was; the others go on.
    void bancoRecusadoFicaNoLugar() {
        CopiaAntiga copia;
        QFile danificado(copia.host("ESCOLAS.MDB"));
        QVERIFY(danificado.open(QIODevice::ReadWrite));
        danificado.resize(4096 + 100);  // the header says Jet 4; the pages are gone
        danificado.close();
        const QByteArray antes = conteudo(copia.host("ESCOLAS.MDB"));
        QStringList relatorio;
        QCOMPARE(importarInstalacao(copia.pedido(&relatorio)), int(Recusado));
        QCOMPARE(conteudo(copia.host("ESCOLAS.MDB")), antes);
        QVERIFY2(relatorio.join('\n').contains("RECUSADO C:\\ELOVIA3\\ESCOLAS.MDB"), qPrintable(relatorio.join('\n')));
        QVERIFY(conteudo(copia.host("XMSDOS7.MDB")).startsWith("SQLite format 3"));
    }

    // The folder named must be the installation's ELOVIA3, not a folder below it; the new
    // databases keep the permissions and group of the files they replace.
    void pastaDaInstalacaoEPermissoes() {
        CopiaAntiga copia;
        PedidoImportacao escola = copia.pedido();
        escola.pasta = "C:\\ELOVIA3\\ESCOLA1";
        QCOMPARE(importarInstalacao(escola), int(NadaFeito));
        QCOMPARE(conteudo(copia.host("ESCOLA1/ARQUIVO.MDB")), conteudo(jet(Antiga + "/ESCOLA1/ARQUIVO.MDB")));
        QVERIFY(!QFile::exists(copia.host("ESCOLA1/PAINEL.INI")));

        const auto modo = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup;
        QVERIFY(QFile::setPermissions(copia.host("XMSDOS7.MDB"), modo));
        QCOMPARE(importarInstalacao(copia.pedido()), int(Convertido));
        QCOMPARE(QFile::permissions(copia.host("XMSDOS7.MDB")) & 0x7077, QFileDevice::Permissions(modo));  // owner, group, others
    }

    // A run killed between moving an original away and giving its verified copy the name: the next
    // run gives it the name; a half-written copy is removed.
    void conversaoInterrompidaEAcertada() {
        CopiaAntiga copia;
        QVERIFY(QFile::copy(jet(Antiga + "/XMSDOS7.MDB"), copia.raiz.filePath("XMSDOS7-original.MDB")));
        QCOMPARE(importarInstalacao(copia.pedido()), int(Convertido));
        QVERIFY(QFile::rename(copia.host("XMSDOS7.MDB"), copia.host(".painel-importando-XMSDOS7.MDB")));
        QFile meia(copia.host("ESCOLA1/..painel-importando-ARQUIVO.MDB.importando-1-0"));
        QVERIFY(meia.open(QIODevice::WriteOnly));
        meia.close();

        QStringList relatorio;
        QCOMPARE(importarInstalacao(copia.pedido(&relatorio)), int(NadaFeito));
        QVERIFY2(relatorio.contains("concluída a conversão interrompida de C:\\ELOVIA3\\XMSDOS7.MDB"),
                 qPrintable(relatorio.join('\n')));
        QVERIFY(BancoDados::abrir("C:\\ELOVIA3\\XMSDOS7.MDB").existeTabela("CONFIGURACAO"));
        QVERIFY(!meia.exists());
    }

    // The emergency folder is never reached through a link planted in the share: every original
    // stays where it was; and a file the completion cannot make is a partial result that a
    // second run finishes.
    void emergenciaPorLinkEConclusaoFalha() {
        CopiaAntiga copia;
        QTemporaryDir fora;
        QVERIFY(QFile::link(fora.path(), copia.c + "/ELOVIA"));
        QStringList relatorio;
        QCOMPARE(importarInstalacao(copia.pedido(&relatorio)), int(Recusado));
        for (const QString& banco : Bancos)
            QVERIFY2(conteudo(copia.host(banco)) == conteudo(jet(Antiga + "/" + banco)), qPrintable(banco));
        QCOMPARE(QDir(fora.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(!QFile::exists(copia.host("PAINEL.INI")));
        QVERIFY(QFile::remove(copia.c + "/ELOVIA"));

        QFile::remove(copia.programas + "/" + instalacao::nomeExecutavel("painel"));
        QCOMPARE(importarInstalacao(copia.pedido()), int(Recusado));
        QVERIFY(QFile::exists(copia.host("PAINEL.INI")));
        QFile programa(copia.programas + "/" + instalacao::nomeExecutavel("painel"));
        QVERIFY(programa.open(QIODevice::WriteOnly));
        programa.close();
        QCOMPARE(importarInstalacao(copia.pedido()), int(Convertido));
        QVERIFY(QFile::exists(copia.host(instalacao::nomeExecutavel("painel"))));
    }
};

QTEST_GUILESS_MAIN(TesteInstalacaoAntiga)
#include "tst_instalacao_antiga.moc"
