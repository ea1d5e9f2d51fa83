// How long the login takes to answer a wrong code with 1, 100 and 1,000 operators, as a ratio
// against one Argon2id derivation at the installation's cost, measured in the same run. With
// PAINEL_TESTE_SERVIDOR naming a server's uri file (scripts/servidor-teste.sh), the installation's
// databases are on that server.

#include "access/acesso.h"
#include "access/chave_codigos.h"
#include "access/resumo.h"
#include "access/senha_master.h"
#include "data/banco_dados.h"
#include "data/servidor.h"
#include "platform/caminhos.h"
#include "platform/plataforma.h"
#include "startup/estado.h"

#include "medicao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>

using namespace painel;

namespace {

// Answers every message box with OK; a wrong code never needs more.
class PlataformaMuda : public Plataforma {
public:
    // Every message box is answered OK, whatever buttons it offers.
    Resposta mensagem(const QString&, const QString&, Icone, Botoes, Resposta) override { return Resposta::Ok; }
    // Prompts get empty text, and process starts and address opens report failure.
    QString entrada(const QString&, const QString&, const QString&) override { return {}; }
    QString entradaSenha(const QString&, const QString&) override { return {}; }
    void mostrarModal(const QString&) override {}
    bool iniciarProcesso(const QString&, const QString&, const QString&) override { return false; }
    bool abrirEndereco(const QString&) override { return false; }
    void cursorEspera() override {}
    void cursorNormal() override {}
    // encerrar keeps its no-return contract by throwing, so an unexpected end of the program
    // leaves main as an exception rather than exiting quietly.
    [[noreturn]] void encerrar() override { throw std::logic_error("a wrong code never ends the program"); }
    QDateTime agora() const override { return QDateTime::currentDateTime(); }
    QString nomeComputador() const override { return QStringLiteral("BENCH"); }
    // A fixed program folder, in the same drive form the paths below use.
    QString pastaPrograma() const override { return QStringLiteral("C:\\ELOVIA3"); }
    bool outraCopiaEmExecucao() override { return false; }
};

// Stored hashes share the installation's salt and cost; their values are random, as no typed
// code in this run matches any of them.
void acrescentarOperadores(BancoDados& banco, const ChaveCodigos& chave, int de, int ate) {
    // The header is cut from a real hash of "modelo" under the installation's key, so every stored
    // row carries the same prefix and only its body, two random salts in base64, differs.
    const QString cabecalho = resumo::cabecalhoDe(chave.resumir(QStringLiteral("modelo")));
    // All the rows go in one transaction, committed once at the end.
    Transacao transacao(banco);
    // Rows are numbered de to ate - 1, so the calls (0, 1), (1, 100) and (100, 1000) give 1, 100
    // and 1,000 operators with no repeated names.
    for (int i = de; i < ate; ++i)
        banco.executar(QStringLiteral("INSERT INTO ACESSO (OPERADOR, ACESSO, PROGRAMA3, ALTERAR3) VALUES (?, ?, 1, 1)"),
                       {Valor(QStringLiteral("OPERADOR %1").arg(i)),
                        Valor(cabecalho + resumo::paraBase64(resumo::salAleatorio() + resumo::salAleatorio()))});
    transacao.confirmar();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Cleared before any derivation, so its value in the caller's environment cannot change this
    // run's cost.
    qunsetenv("PAINEL_ARGON2_RAPIDO");
    QTemporaryDir pasta;
    caminhos::definirUnidades(QStringLiteral("C=") + pasta.path());
    QDir(pasta.path()).mkpath(QStringLiteral("ELOVIA3/ESCOLA/E3BASICO"));

    std::optional<ServidorDaInstalacao> servidor;
    // The variable names a file whose trimmed content is the server's uri; when it cannot be
    // opened, servidor stays empty and the databases are local files.
    if (QFile uri(qEnvironmentVariable("PAINEL_TESTE_SERVIDOR")); uri.open(QIODevice::ReadOnly)) {
        servidor = ServidorDaInstalacao{QStringLiteral("C:\\"), QString::fromUtf8(uri.readAll()).trimmed()};
        excluirDoServidor(*servidor, QStringLiteral("C:\\ELOVIA3\\ESCOLA\\E3BASICO\\MSDOS7.MDB"));
        std::printf("databases on the server\n");
    }
    // Called in both cases, before the first database is created, so the operations database below
    // goes where servidor says.
    definirServidor(servidor);

    Estado estado;
    estado.CaminhoBase = QStringLiteral("C:\\");
    estado.PastaEscola = QStringLiteral("ESCOLA");
    estado.ConfigInicio[14] = QStringLiteral("ESCOLA");
    estado.ProgramaEscolhido = QStringLiteral("DISCIPLINAS.EXE");
    estado.NumeroPrograma = QStringLiteral("3");
    estado.BancoOperacoes = BancoDados::criar(estado.caminhoOperacoes());
    BancoDados& banco = *estado.BancoOperacoes;
    banco.criarTabela({QStringLiteral("ACESSO"), false,
                       {{QStringLiteral("ID"), TipoCampo::Longo, 4, AtributoAutoIncremento},
                        {QStringLiteral("OPERADOR"), TipoCampo::Texto, 50},
                        {QStringLiteral("ACESSO"), TipoCampo::Texto, 255},
                        {QStringLiteral("PROGRAMA3"), TipoCampo::Longo, 4},
                        {QStringLiteral("ALTERAR3"), TipoCampo::Longo, 4},
                        {QStringLiteral("ALTERAR20"), TipoCampo::Texto, 50}}});
    // The code key lives in the operations database itself, so it is read or created only after
    // ACESSO exists.
    const ChaveCodigos chave = ChaveCodigos::lerOuCriar(banco);
    senha_master::gravar(estado.caminhoSenhaMaster(), QStringLiteral("mestre"), chave);

    // The machine is shared: each login is timed right after a derivation, and the figure is the
    // median of those paired ratios.
    constexpr int Vezes = 15;
    // One salt and the default cost serve every reference derivation, so they differ from each
    // other only in the code.
    const QByteArray sal = resumo::salAleatorio();
    const resumo::Custo custo = resumo::custoPadrao();
    std::printf("Argon2id cost: m=%llu KiB, t=%llu\n", custo.memoriaKiB, custo.passagens);

    PlataformaMuda plataforma;
    int n = 0;
    int operadores = 0;
    // Targets grow cumulatively: 1 row, then 99 more, then 900 more.
    for (int alvo : {1, 100, 1000}) {
        acrescentarOperadores(banco, chave, operadores, alvo);
        operadores = alvo;
        // The record set is reopened after each batch, so the logins that follow see every row
        // inserted so far.
        estado.TabelaOperadores = banco.abrirRegistros(QStringLiteral("ACESSO"));
        std::vector<double> derivacoes, logins, razoes;
        for (int i = 0; i < Vezes; ++i) {
            // Each derivation is timed just before its login, and ++n makes every typed code
            // distinct.
            const double derivacao = 1000 * medicao::segundos([&] { resumo::resumir(QStringLiteral("errado%1").arg(++n), sal, custo); });
            const double login = 1000 * medicao::segundos([&] {
                // Resetting the counter makes each attempt count as a first wrong try.
                estado.TentativasAcesso = 0;
                Acesso(estado, plataforma).ok(QStringLiteral("errado%1").arg(++n));
            });
            derivacoes.push_back(derivacao);
            logins.push_back(login);
            // The ratio is paired per iteration, and the figure printed is the median of these
            // ratios, not a ratio of medians.
            razoes.push_back(login / derivacao);
        }
        std::printf("wrong code, %5d operators: login %.1f ms, derivation %.1f ms, ratio %.2f\n", alvo,
                    medicao::mediana(logins), medicao::mediana(derivacoes), medicao::mediana(razoes));
    }
    return 0;
}
