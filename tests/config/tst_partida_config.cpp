// The start-up's paths to the school configuration, against installations made by the
// installation tool: the configuration missing (no INICIO.DAD) or the school record missing.
#include "config/config.h"
#include "data/banco_dados.h"
#include "instalacao_demo.h"
#include "platform/caminhos.h"
#include "platform/texto.h"
#include "plataforma_teste.h"
#include "startup/estado.h"
#include "startup/inicio.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace painel;
using teste::PlataformaTeste;

namespace {

const QString ArquivoInicio = QStringLiteral("C:\\ELOVIA3\\E3BASICO\\INICIO.DAD");
const QString Empresa = QStringLiteral("C:\\ELOVIA3\\ESCOLA1\\E3BASICO\\ESCOLA.MDB");

// The demo installation with its colour mode set, so that the start-up gives no notice about it.
struct Instalacao : teste::InstalacaoDemo {
    Instalacao() : InstalacaoDemo(2026) {
        QDir().mkpath(unidadeC + QStringLiteral("/ELOVIA"));
        QFile video(unidadeC + QStringLiteral("/ELOVIA/VIDEOP.DAD"));
        video.open(QIODevice::WriteOnly);
        video.write("1    ");
    }
};

// One start of the program; `config` stands for the operator at the school configuration.
struct Partida {
    PlataformaTeste plataforma;
    Estado estado;
    int mensagensAntesDoConfig = -1;
    QStringList cursoresNoConfig;  // the form must not open under the start-up's hourglass

    explicit Partida(const std::function<void(Config&)>& config = {}) {
        plataforma.programa = QStringLiteral("C:\\ELOVIA3");
        plataforma.formularios[QStringLiteral("CONFIG")] = [this, config] {
            mensagensAntesDoConfig = int(plataforma.mensagens.size());
            cursoresNoConfig = plataforma.cursores;
            Config c(estado, plataforma, Config::Abertura::Partida);
            c.ativar();
            if (config)
                config(c);
        };
        Inicio(estado, plataforma).executar();
    }
};

}  // namespace

class TstPartidaConfig : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // No INICIO.DAD: the message, then CONFIG, and no menu. "Usar" on the listed school writes
    // INICIO.DAD, and the next start reaches the menu.
    void semInicioMostraAConfiguracao() {
        Instalacao inst;
        QFile::remove(caminhos::paraHost(ArquivoInicio));
        Partida primeira([](Config& c) {
            QCOMPARE(c.escolas().texto(1, 3), QStringLiteral("ESCOLA1"));
            c.selecionarEscola(1);
            c.usar();
            QCOMPARE(c.reabrirEm(), std::optional(QStringLiteral("ESCOLA1")));
        });
        QCOMPARE(primeira.plataforma.modais, QStringList{QStringLiteral("CONFIG")});
        QCOMPARE(primeira.mensagensAntesDoConfig, 1);
        QCOMPARE(primeira.cursoresNoConfig, (QStringList{"espera", "normal"}));
        QCOMPARE(primeira.plataforma.mensagens.size(), size_t(1));
        QCOMPARE(primeira.plataforma.mensagens[0].texto, QStringLiteral("ATENÇÃO, PRECISO DA CONFIGURAÇÃO DA ESCOLA."));
        QCOMPARE(primeira.plataforma.mensagens[0].titulo, QStringLiteral("CORVANA"));
        QVERIFY(!primeira.estado.BancoOperacoes);
        QCOMPARE(texto::lerLinhas(ArquivoInicio), QStringList{QStringLiteral("ESCOLA1")});

        Partida segunda;
        QCOMPARE(segunda.plataforma.modais, QStringList{QStringLiteral("PAINEL")});
        QCOMPARE(segunda.estado.ConfigInicio[1], QStringLiteral("COLÉGIO DEMONSTRAÇÃO ELOVIA"));
    }

    // EMPRESA without rows: the second message, then CONFIG on the school of INICIO.DAD with an
    // empty grid; its save adds the record, and the next start reads it.
    void semRegistroMostraAConfiguracao() {
        Instalacao inst;
        BancoDados::abrir(Empresa).executar(QStringLiteral("DELETE FROM EMPRESA"));
        Partida primeira([](Config& c) {
            QCOMPARE(c.grade().texto(14, 2), QString());
            c.grade().definirTexto(1, 2, QStringLiteral("Escola Refeita"));
            c.grade().definirTexto(14, 2, QStringLiteral("ESCOLA1"));
            c.gravarESair();
            QVERIFY(c.fechada());
        });
        QCOMPARE(primeira.plataforma.modais, QStringList{QStringLiteral("CONFIG")});
        QCOMPARE(primeira.mensagensAntesDoConfig, 1);
        QCOMPARE(primeira.cursoresNoConfig, (QStringList{"espera", "normal"}));
        QVERIFY(primeira.plataforma.mensagens[0].texto.startsWith(
            QStringLiteral("ATENÇÃO, PRECISO DA CONFIGURAÇÃO DA ESCOLA OU ACIONE O INSTALADOR")));

        Partida segunda;
        QCOMPARE(segunda.plataforma.modais, QStringList{QStringLiteral("PAINEL")});
        QCOMPARE(segunda.estado.ConfigInicio[1], QStringLiteral("Escola Refeita"));
        QCOMPARE(segunda.estado.ConfigInicio[14], QStringLiteral("ESCOLA1"));
    }
};

QTEST_MAIN(TstPartidaConfig)
#include "tst_partida_config.moc"
