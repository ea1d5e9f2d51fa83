// One workstation of the eight-workstation test: until its time is up it repeats what a person at
// a school computer does — the program's start-up, an operator created and the shared operator
// COMUM changed in the manager, the advanced parameters and the school record saved, a login —
// with random pauses. Every save that the program reports as done is written to the report, one
// line each, so that the test can hold the databases against it; a refused save is reported with
// its message. Usage: painel-estacao-estresse NUMERO SEGUNDOS RELATORIO (number 0 prepares the
// installation for the others and ends).
#include "config/config.h"
#include "config/config2.h"
#include "operators/gerente.h"
#include "access/acesso.h"
#include "plataforma_teste.h"
#include "platform/caminhos.h"
#include "platform/registro_fixo.h"
#include "startup/estado.h"
#include "startup/inicio.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace painel;
using namespace painel::teste;
using Caixa = Gerente::Caixa;

namespace {

class Estacao {
public:
    Estacao(int numero, QTextStream& relatorio)
        : numero_(numero), relatorio_(relatorio), sorteio_(QRandomGenerator::securelySeeded()) {}

    void rodada(int rodada) {
        PlataformaTeste plataforma;
        plataforma.programa = QStringLiteral("C:\\ELOVIA3");
        plataforma.computador = QStringLiteral("MICRO%1").arg(numero_, 2, 10, QLatin1Char('0'));
        Estado estado;
        const bool menu = medir(QStringLiteral("partida"), [&] { return partir(estado, plataforma); });
        if (!menu) {
            recusa(QStringLiteral("partida"), plataforma);
            return;
        }
        pausa();
        const QString tudo = rodada % 2 == 0 ? QStringLiteral("TUDO") : QStringLiteral("NADA");
        criarOperador(estado, plataforma, QStringLiteral("S%1_%2").arg(numero_).arg(rodada), tudo);
        pausa();
        const QString codigo = QStringLiteral("c%1").arg(numero_);
        salvar(QStringLiteral("comum"), codigo + u' ' + tudo, plataforma, [&] {
            Gerente gerente(estado, plataforma);
            gerente.ativar();
            gerente.selecionarOperador(int(gerente.operadores().indexOf(QStringLiteral("COMUM"))));
            digitarEm(gerente, Caixa::Codigo, codigo);
            digitarEm(gerente, Caixa::Confirmacao, codigo);
            gerente.sair(Caixa::Confirmacao);
            tudo == QLatin1String("TUDO") ? gerente.marcarTudo() : gerente.desmarcarTudo();
            pausa();  // the operator looks at the boxes while another workstation may save
            gerente.gravar();
            return gerente.descarregado();
        });
        pausa();
        const QString marca = QStringLiteral("E%1_%2").arg(numero_).arg(rodada);
        salvarParametros(estado, plataforma, marca);
        pausa();
        salvarEscola(estado, plataforma, QStringLiteral("ESCOLA ") + marca);
        pausa();
        estado.ProgramaEscolhido = QStringLiteral("BIBLIOTECA.EXE");
        estado.NumeroPrograma = QStringLiteral("2");
        const bool entrou = medir(QStringLiteral("login"), [&] {
            try {
                Acesso(estado, plataforma).ok(QStringLiteral("1111"));
            } catch (const ProgramaEncerrado&) {
                return plataforma.processos.size() == 1;
            }
            return false;
        });
        if (entrou)
            relatorio_ << "login\n";
        else
            recusa(QStringLiteral("login"), plataforma);
    }

    // Before the workstations start: the reference operators whose rights every saved row must
    // match, the shared operator, and one save of the parameters and of the school record, so that
    // what a first save fills in is there before the test takes its picture.
    void preparar() {
        PlataformaTeste plataforma;
        plataforma.programa = QStringLiteral("C:\\ELOVIA3");
        Estado estado;
        // The workstations were set up before: no colour notice at their start.
        QDir().mkpath(caminhos::paraHost(QStringLiteral("C:\\ELOVIA")));
        registro_fixo::gravar(QStringLiteral("C:\\ELOVIA\\VIDEOP.DAD"), 5, QStringLiteral("1"));
        if (!partir(estado, plataforma)) {
            recusa(QStringLiteral("partida"), plataforma);
            return;
        }
        criarOperador(estado, plataforma, QStringLiteral("REF_TUDO"), QStringLiteral("TUDO"));
        criarOperador(estado, plataforma, QStringLiteral("REF_NADA"), QStringLiteral("NADA"));
        criarOperador(estado, plataforma, QStringLiteral("COMUM"), QStringLiteral("TUDO"));
        salvarParametros(estado, plataforma, QStringLiteral("E0_0"));
        salvarEscola(estado, plataforma, QStringLiteral("ESCOLA E0_0"));
    }

    void fechar() {
        relatorio_ << "operacoes " << operacoes_ << '\n' << "maior_espera_ms " << maiorEspera_ << '\n';
    }

    // The advanced parameters that every save marks; the test checks that they always agree.
    static constexpr int ParametrosMarcados[] = {10, 20};

private:
    // The program's start-up; true when it reached the menu with nothing to say.
    static bool partir(Estado& estado, PlataformaTeste& plataforma) {
        try {
            Inicio(estado, plataforma).executar();
        } catch (const ProgramaEncerrado&) {
            return false;
        }
        return plataforma.modais.contains(QStringLiteral("PAINEL")) && plataforma.mensagens.empty();
    }

    void criarOperador(Estado& estado, PlataformaTeste& plataforma, const QString& nome, const QString& tudo) {
        salvar(QStringLiteral("operador"), nome + u' ' + tudo, plataforma, [&] {
            Gerente gerente(estado, plataforma);
            gerente.ativar();
            gerente.novoOperador();
            digitarEm(gerente, Caixa::Nome, nome);
            digitarEm(gerente, Caixa::Codigo, nome);
            digitarEm(gerente, Caixa::Confirmacao, nome);
            gerente.sair(Caixa::Confirmacao);
            tudo == QLatin1String("TUDO") ? gerente.marcarTudo() : gerente.desmarcarTudo();
            gerente.gravar();
            return gerente.descarregado();
        });
    }

    void salvarParametros(Estado& estado, PlataformaTeste& plataforma, const QString& marca) {
        salvar(QStringLiteral("parametros"), marca, plataforma, [&] {
            Config2 config(estado, plataforma);
            config.ativar();
            for (int numero : ParametrosMarcados)
                config.grade().definirTexto(numero, Config2::ColunaValor, marca);
            config.gravarESair();
            return config.fechada();
        });
    }

    void salvarEscola(Estado& estado, PlataformaTeste& plataforma, const QString& nome) {
        salvar(QStringLiteral("escola"), nome, plataforma, [&] {
            Config config(estado, plataforma, Config::Abertura::Menu);
            config.ativar();
            config.grade().definirTexto(1, 2, nome);
            config.gravarESair();
            return config.fechada();
        });
    }

    static void digitarEm(Gerente& gerente, Caixa caixa, const QString& texto) {
        if (gerente.foco() && *gerente.foco() != caixa)
            gerente.sair(*gerente.foco());
        gerente.entrar(caixa);
        gerente.digitar(caixa, texto);
    }

    bool medir(const QString& nome, const std::function<bool()>& operacao) {
        QElapsedTimer relogio;
        relogio.start();
        const bool feito = operacao();
        const qint64 ms = relogio.elapsed();
        ++operacoes_;
        if (ms > maiorEspera_) {
            maiorEspera_ = ms;
            relatorio_ << "espera " << nome << ' ' << ms << '\n';
        }
        return feito;
    }

    void salvar(const QString& tipo, const QString& valor, PlataformaTeste& plataforma,
                const std::function<bool()>& operacao) {
        const size_t mensagens = plataforma.mensagens.size();
        if (medir(tipo, operacao) && plataforma.mensagens.size() == mensagens)
            relatorio_ << tipo << ' ' << valor << '\n';
        else
            recusa(tipo, plataforma);
        relatorio_.flush();
    }

    void recusa(const QString& tipo, const PlataformaTeste& plataforma) {
        relatorio_ << "recusa " << tipo << ' '
                   << (plataforma.mensagens.empty() ? QStringLiteral("-") : plataforma.mensagens.back().texto) << '\n';
    }

    void pausa() { QThread::msleep(sorteio_.bounded(30)); }

    const int numero_;
    QTextStream& relatorio_;
    QRandomGenerator sorteio_;
    qint64 operacoes_ = 0;
    qint64 maiorEspera_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "uso: %s NUMERO SEGUNDOS RELATORIO\n", argv[0]);
        return 2;
    }
    // Number 0 prepares the installation instead.
    QFile arquivo(QString::fromLocal8Bit(argv[3]));
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Text))
        return 2;
    QTextStream relatorio(&arquivo);
    Estacao estacao(QByteArray(argv[1]).toInt(), relatorio);
    if (QByteArray(argv[1]).toInt() == 0) {
        estacao.preparar();
        return 0;
    }
    QElapsedTimer relogio;
    relogio.start();
    const qint64 limite = QByteArray(argv[2]).toLongLong() * 1000;
    for (int rodada = 1; relogio.elapsed() < limite; ++rodada)
        estacao.rodada(rodada);
    estacao.fechar();
    return 0;
}
