// The start-up while another program holds a database in the middle of a write.
#include "data/banco_dados.h"
#include "data/sqlite/conexao.h"
#include "instalacao_demo.h"
#include "platform/arquivos.h"
#include "platform/texto.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace painel;
using namespace painel::teste;

namespace {

constexpr int Ano = 2026;
const QString Principal = QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\ARQUIVO.MDB");
const QString Marcador = QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\ID_DESPESAS.TXT");

bool temID(BancoDados& banco, const QString& tabela) {
    for (const DefinicaoCampo& campo : banco.tabela(tabela).campos)
        if (campo.nome == QLatin1String("ID"))
            return true;
    return false;
}

}  // namespace

class TstInicioBloqueado : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The whole start waits less than one statement alone would, under the hourglass, and the ID
    // upgrade that could not get at the main database leaves no marker: the next start does it.
    void bancoPrincipalOcupado() {
        InstalacaoDemo inst(Ano);
        BancoDados outro = BancoDados::abrir(Principal);
        outro.executar(QStringLiteral("BEGIN IMMEDIATE"));

        PartidaDemo ocupada(Ano);
        QStringList cursoresNoMenu;
        ocupada.plataforma.formularios[QStringLiteral("PAINEL")] = [&] { cursoresNoMenu = ocupada.plataforma.cursores; };
        QElapsedTimer relogio;
        relogio.start();
        ocupada.executar();
        const qint64 esperou = relogio.elapsed();
        outro.desfazerTransacao();

        QVERIFY2(esperou < Conexao::esperaBloqueio.count(), qPrintable(QString::number(esperou)));
        QVERIFY(ocupada.menuMostrado());
        QCOMPARE(cursoresNoMenu, (QStringList{"espera", "normal"}));
        QVERIFY(!arquivos::existe(Marcador));
        QVERIFY(!temID(outro, QStringLiteral("DESPESASEXTRAS")));

        PartidaDemo seguinte(Ano);
        seguinte.executar();
        QVERIFY(seguinte.menuMostrado());
        const QStringList linhas = texto::lerLinhas(Marcador);
        QCOMPARE(linhas.size(), 2 + Ano - 2000 + 1);
        QCOMPARE(linhas.first(), QStringLiteral("\"DESPESASEXTRAS SIM\""));
        QCOMPARE(linhas.last(), QStringLiteral("\"%1 SIM\"").arg(Ano));
        QVERIFY(temID(outro, QStringLiteral("DESPESASEXTRAS")));
    }
};

QTEST_GUILESS_MAIN(TstInicioBloqueado)
#include "tst_inicio_bloqueado.moc"
