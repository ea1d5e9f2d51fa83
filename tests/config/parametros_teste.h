#pragma once

#include "data/banco_dados.h"
#include "escola_teste.h"
#include "install/modelo_banco.h"
#include "platform/caminhos.h"

#include <QTemporaryDir>

namespace painel::teste {

// The school of EscolaVaziaTeste with the operations database of the installation tool's model
// (CONFIGURACAO with its first field OPCAO, MANTENEDORAS), open for the run as the start-up leaves
// it. Drive D: is mapped too, for backup folders.
struct ParametrosTeste : EscolaVaziaTeste {
    QTemporaryDir unidadeD;

    ParametrosTeste() {
        caminhos::definirUnidades(QStringLiteral("C=%1;D=%2").arg(unidade.caminho({}), unidadeD.path()));
        instalacao::criarBanco(instalacao::modeloEmbutido(QStringLiteral("operacoes")), estado.caminhoOperacoes());
        estado.BancoOperacoes = BancoDados::abrir(estado.caminhoOperacoes());
        abrirTabela();
    }

    void abrirTabela() { estado.TabelaConfiguracao = banco().abrirRegistros(QStringLiteral("CONFIGURACAO")); }

    // CONFIGURACAO with exactly these first-field values, in this order.
    void parametros(const QStringList& valores) {
        banco().executar(QStringLiteral("DELETE FROM CONFIGURACAO"));
        for (const QString& v : valores)
            banco().executar(QStringLiteral("INSERT INTO CONFIGURACAO (OPCAO) VALUES (?)"), {Valor(v)});
        abrirTabela();
    }
    // An aborting trigger on `tabela`: adding or changing a record whose `campo` is `valor` fails
    // with the database's message "valor recusado pelo banco".
    void recusar(const QString& tabela, const QString& campo, const QString& valor) {
        for (const char* quando : {"INSERT", "UPDATE"})
            banco().executar(QStringLiteral("CREATE TRIGGER recusa_%1 BEFORE %1 ON %2 WHEN NEW.%3 = '%4' "
                                            "BEGIN SELECT RAISE(ABORT, 'valor recusado pelo banco'); END")
                                 .arg(QLatin1String(quando), tabela, campo, valor));
    }
    // "V1", "V2", ..., except the backup folder (3), which a save creates: "D:\V3\".
    static QStringList numerados(int quantidade) {
        QStringList r;
        for (int i = 1; i <= quantidade; ++i)
            r << (i == 3 ? QStringLiteral("D:\\V3\\") : QStringLiteral("V%1").arg(i));
        return r;
    }

    // The first field of every record, in the table's order, read on a connection of its own.
    QStringList guardados() const {
        BancoDados b = BancoDados::abrir(estado.caminhoOperacoes());
        QStringList r;
        for (Registros t = b.abrirRegistros(QStringLiteral("CONFIGURACAO")); !t.eof(); t.moverProximo())
            r << (t.campo(0).nulo() ? QStringLiteral("<nulo>") : t.campo(0).texto());
        return r;
    }

    // Host path of a logical file on C: or D:.
    static QString host(const QString& logico) { return caminhos::paraHost(logico); }
};

}  // namespace painel::teste
