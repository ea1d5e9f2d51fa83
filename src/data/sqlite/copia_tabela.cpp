// Copy of a table with its rows into another database file: what the old engine's
// "SELECT * INTO T IN 'file' FROM T" did, here through ATTACH with the file name bound.
#include "data/sqlite/motor_sqlite.h"
#include "data/sqlite/conexao.h"
#include "data/sqlite/esquema_sqlite.h"
#include "platform/caminhos.h"
#include "platform/erro.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace painel {

namespace {

const QString Destino = QStringLiteral("painel_destino");

// The target database, attached for the length of one copy.
class Anexo {
public:
    Anexo(Conexao& conexao, const QString& arquivoLogico) : conexao_(conexao) {
        const QString host = caminhos::paraHost(arquivoLogico);
        if (!QFileInfo(host).isFile())
            throw Erro(erros::ArquivoBancoNaoEncontrado,
                       QStringLiteral("Não foi possível encontrar o arquivo '%1'.").arg(arquivoLogico));
        Comando anexar(conexao, QStringLiteral("ATTACH ? AS %1").arg(Destino));
        anexar.ligar(1, host);
        try {
            anexar.executar();
            verificarCabecalho(conexao, "painel_destino", arquivoLogico);
            Comando ler(conexao, QStringLiteral("SELECT count(*) FROM %1.sqlite_schema").arg(Destino));
            ler.executar();
        } catch (const Erro& e) {
            desanexar();
            if (e.numero() == erros::FormatoNaoReconhecido && !e.descricao().contains(arquivoLogico))
                throw Erro(erros::FormatoNaoReconhecido,
                           QStringLiteral("O arquivo '%1' não é um banco de dados reconhecido ou está danificado.")
                               .arg(arquivoLogico));
            throw;
        }
    }
    ~Anexo() { desanexar(); }
    Anexo(const Anexo&) = delete;
    Anexo& operator=(const Anexo&) = delete;

private:
    void desanexar() {
        if (conexao_.aberta()) sqlite3_exec(conexao_.db(), "DETACH painel_destino", nullptr, nullptr, nullptr);
    }
    Conexao& conexao_;
};

// The stored CREATE TABLE text from the table's name on: "CREATE TABLE " is followed by the name
// exactly as it was written (bare or quoted in one of SQLite's four ways).
QString definicaoSemNome(const QString& sql) {
    qsizetype i = sql.indexOf(QLatin1String("TABLE"), 0, Qt::CaseInsensitive) + 5;
    while (i < sql.size() && sql[i].isSpace()) ++i;
    const QChar abre = i < sql.size() ? sql[i] : QChar();
    const QChar fecha = abre == QLatin1Char('[') ? QLatin1Char(']') : abre;
    if (abre == QLatin1Char('"') || abre == QLatin1Char('`') || abre == QLatin1Char('\'') || abre == QLatin1Char('[')) {
        for (++i; i < sql.size(); ++i) {
            if (sql[i] != fecha) continue;
            if (fecha != QLatin1Char(']') && i + 1 < sql.size() && sql[i + 1] == fecha) {
                ++i;  // a doubled quote inside the name
                continue;
            }
            ++i;
            break;
        }
    } else {
        while (i < sql.size() && !sql[i].isSpace() && sql[i] != QLatin1Char('(')) ++i;
    }
    return sql.mid(i);
}

}  // namespace

void MotorSqlite::copiarTabela(const QString& tabela, const QString& bancoDestino) {
    Conexao& conexao = exigirConexao();
    const QString nome = exigirTabela(conexao, tabela);
    QString sqlTabela;
    {
        Comando c(conexao, QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?"));
        c.ligar(1, nome);
        Comando::Uso uso(c);
        if (!c.proximo() || c.nulo(0)) tabelaNaoEncontrada(tabela);
        sqlTabela = c.texto(0);
    }

    Anexo anexo(conexao, bancoDestino);
    {
        Comando existe(conexao, QStringLiteral("SELECT 1 FROM %1.sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE")
                                    .arg(Destino));
        existe.ligar(1, nome);
        Comando::Uso uso(existe);
        if (existe.proximo())
            throw Erro(erros::TabelaJaExiste, QStringLiteral("A tabela '%1' já existe.").arg(nome));
    }
    // Deferred, with the target's CREATE TABLE first: the source may be a read-only template,
    // and only the target needs the write lock.
    TransacaoInterna transacao(conexao, TransacaoInterna::Inicio::Adiado);
    const QString alvo = Destino + QLatin1Char('.') + identificador(nome);
    conexao.executar(QStringLiteral("CREATE TABLE %1 %2").arg(alvo, definicaoSemNome(sqlTabela)));
    // The plain form lets SQLite copy the stored records as they are, in stored order.
    conexao.executar(QStringLiteral("INSERT INTO %1 SELECT * FROM main.%2").arg(alvo, identificador(nome)));

    if (existeMetadados(conexao)) {
        criarMetadados(conexao, Destino);
        const QString metaDestino = Destino + QLatin1Char('.') + TabelaMetadados;
        Comando limpar(conexao, QStringLiteral("DELETE FROM %1 WHERE tabela = ?").arg(metaDestino));
        limpar.ligar(1, nome);
        limpar.executar();
        Comando copiar(conexao, QStringLiteral("INSERT INTO %1 (tabela, campo, permite_vazio, contador) SELECT ?1, campo, "
                                               "permite_vazio, contador FROM main.%2 WHERE tabela = ?1")
                                    .arg(metaDestino, TabelaMetadados));
        copiar.ligar(1, nome);
        copiar.executar();

        QStringList contadores;
        {
            Comando c(conexao, QStringLiteral("SELECT campo FROM main.%1 WHERE tabela = ? AND contador IS NOT NULL").arg(TabelaMetadados));
            c.ligar(1, nome);
            Comando::Uso uso(c);
            while (c.proximo()) contadores << c.texto(0);
        }
        for (const QString& campo : contadores) conexao.executar(sqlGatilhoContador(Destino, nome, campo));
    }
    transacao.confirmar();
}

}  // namespace painel
