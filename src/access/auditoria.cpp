/*
 * Writes one AUDITORIA row for each login outcome and reads back this computer's current run of
 * wrong codes. Both registrar and codigosIncorretosSeguidos reach the operations database through
 * operacoes, which throws when it is closed. Both catch Erro and turn it into a line of the error
 * log through registrarFalha, so an audit failure never stops the login. Moments are stored as
 * text in one fixed format, and that format is what lets the read compare them as strings.
 */
#include "access/auditoria.h"

#include "platform/erro.h"
#include "platform/texto.h"
#include "startup/estado.h"
#include "startup/passos.h"

namespace painel::auditoria {

namespace {

// Kept as one constant because nome() writes it and codigosIncorretosSeguidos counts it, so the
// two can never disagree.
const QString CodigoIncorreto = QStringLiteral("CODIGO INCORRETO");
// The actions that reset the count. MANUTENCAO and TRANSPORTE are in neither list, so they neither
// add to a series nor end it.
const QStringList CodigosCertos{QStringLiteral("ENTRADA"), QStringLiteral("SEM PERMISSAO"), QStringLiteral("GERENTE")};
// 15 × 60 = 900 seconds. Rows older than this no longer count toward a series.
constexpr qint64 JanelaSegundos = 15 * 60;

QString nome(Acao acao) {
    switch (acao) {
    case Acao::Entrada: return QStringLiteral("ENTRADA");
    case Acao::CodigoIncorreto: return CodigoIncorreto;
    case Acao::SemPermissao: return QStringLiteral("SEM PERMISSAO");
    case Acao::Gerente: return QStringLiteral("GERENTE");
    case Acao::Manutencao: return QStringLiteral("MANUTENCAO");
    case Acao::Transporte: return QStringLiteral("TRANSPORTE");
    }
    // Reached only for a value outside the enum; the row's ACAO is then empty.
    return {};
}

// Sortable as text, so that the moments of a series compare in SQL.
QString textoDoMomento(const QDateTime& momento) { return momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Throws rather than dereference an absent database; both callers catch the Erro.
BancoDados& operacoes(Estado& estado) {
    if (!estado.BancoOperacoes)
        throw Erro(erros::ObjetoNaoDefinido, QStringLiteral("Banco de operações fechado"));
    return *estado.BancoOperacoes;
}

void registrarFalha(const Erro& erro) {
    passo([&] {
        texto::acrescentarLinha(local::Erros,
                                QStringLiteral("AUDITORIA: %1 - %2").arg(erro.numero()).arg(erro.descricao()));
    });
}

}  // namespace

void registrar(Estado& estado, const QDateTime& momento, Acao acao, const QString& operador) {
    try {
        operacoes(estado).executar(
            QStringLiteral("INSERT INTO AUDITORIA (DATA, OPERADOR, COMPUTADOR, PROGRAMA, ACAO) VALUES (?, ?, ?, ?, ?)"),
            {Valor(textoDoMomento(momento)), Valor(operador), Valor(estado.NomeComputador),
             Valor(estado.ProgramaEscolhido), Valor(nome(acao))});
    } catch (const Erro& erro) {
        registrarFalha(erro);
    }
}

int codigosIncorretosSeguidos(Estado& estado, const QDateTime& agora) {
    int incorretos = 0;
    try {
        // The limits are moments of ours; the computer's name, outside text, is compared here. A
        // moment written another way (by another program, say) would compare as text at random.
        Registros linhas = operacoes(estado).abrirRegistros(
            QStringLiteral("SELECT COMPUTADOR, ACAO FROM AUDITORIA WHERE DATA > '%1' AND DATA <= '%2' "
                           "AND DATA GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' "
                           "ORDER BY DATA, rowid")
                .arg(textoDoMomento(agora.addSecs(-JanelaSegundos)), textoDoMomento(agora)));
        // Rows come ordered by DATA, then rowid, so the last reset wins. Example, for this
        // computer: CODIGO INCORRETO, CODIGO INCORRETO, ENTRADA, CODIGO INCORRETO gives 1. Rows of
        // other computers change nothing.
        for (; !linhas.eof(); linhas.moverProximo()) {
            if (linhas.campo(0).texto() != estado.NomeComputador)
                continue;
            const QString acao = linhas.campo(1).texto();
            if (acao == CodigoIncorreto)
                ++incorretos;
            else if (CodigosCertos.contains(acao))
                incorretos = 0;
        }
    } catch (const Erro& erro) {
        registrarFalha(erro);
        // A table that cannot be read imposes no wait on the attempt.
        return 0;
    }
    return incorretos;
}

}  // namespace painel::auditoria
