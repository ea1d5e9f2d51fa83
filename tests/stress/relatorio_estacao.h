#pragma once

// What painel-estacao-estresse reports and what it leaves in the operations database, read the
// same way by the eight-workstation test and by the fault tests that kill it.

#include "access/chave_codigos.h"
#include "data/banco_dados.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <sqlite3.h>

#include <map>

namespace painel::teste {

using Linha = std::map<QString, QString>;

// Rows of a query on a connection of its own, each column by name; Null reads "<nulo>".
inline QList<Linha> consultar(const QString& arquivo, const char* sql) {
    sqlite3* banco = nullptr;
    QList<Linha> linhas;
    if (sqlite3_open_v2(arquivo.toUtf8().constData(), &banco, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(banco);
        return {{{QStringLiteral("erro"), QStringLiteral("não abre")}}};
    }
    sqlite3_stmt* comando = nullptr;
    if (sqlite3_prepare_v2(banco, sql, -1, &comando, nullptr) == SQLITE_OK) {
        while (sqlite3_step(comando) == SQLITE_ROW) {
            Linha linha;
            for (int i = 0; i < sqlite3_column_count(comando); ++i) {
                const auto* texto = reinterpret_cast<const char*>(sqlite3_column_text(comando, i));
                linha[QString::fromUtf8(sqlite3_column_name(comando, i))] =
                    texto ? QString::fromUtf8(texto) : QStringLiteral("<nulo>");
            }
            linhas << linha;
        }
    } else {
        linhas << Linha{{QStringLiteral("erro"), QString::fromUtf8(sqlite3_errmsg(banco))}};
    }
    sqlite3_finalize(comando);
    sqlite3_close(banco);
    return linhas;
}

// The same through the data layer, for a database in either engine (a logical path).
inline QList<Linha> consultarBanco(const QString& caminhoLogico, const QString& sql) {
    BancoDados banco = BancoDados::abrir(caminhoLogico);
    Registros r = banco.abrirRegistros(sql);
    QList<Linha> linhas;
    if (r.quantidade() == 0) return linhas;
    for (r.moverPrimeiro(); !r.eof(); r.moverProximo()) {
        Linha linha;
        for (int i = 0; i < r.numeroCampos(); ++i)
            linha[r.nomeCampo(i)] = r.campo(i).nulo() ? QStringLiteral("<nulo>") : r.campo(i).texto();
        linhas << linha;
    }
    return linhas;
}

// The rights of a row: every field but the name, the code and the counter. Loading an operator
// in the manager writes 0 into its Null fields, so a Null reads as 0.
inline Linha direitos(Linha linha) {
    for (const char* campo : {"OPERADOR", "ACESSO", "ID"})
        linha.erase(QLatin1String(campo));
    for (auto& [campo, valor] : linha)
        if (valor == QLatin1String("<nulo>"))
            valor = QStringLiteral("0");
    return linha;
}

// What one workstation reported: the saves it says were done, by kind, and its figures.
struct Relatorio {
    std::map<QString, QStringList> feitos;
    QStringList recusas;
    qint64 operacoes = -1;
    qint64 maiorEspera = -1;

    explicit Relatorio(const QString& arquivo) {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return;
        for (const QString& linha : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            const QString tipo = linha.section(u' ', 0, 0);
            const QString resto = linha.section(u' ', 1);
            if (tipo == QLatin1String("operacoes"))
                operacoes = resto.toLongLong();
            else if (tipo == QLatin1String("maior_espera_ms"))
                maiorEspera = resto.toLongLong();
            else if (tipo == QLatin1String("recusa"))
                recusas << resto;
            else if (tipo != QLatin1String("espera"))
                feitos[tipo] << resto;
        }
    }

    // Rounds whose first report line was written: each round reports its start-up when it is
    // refused, and otherwise its first save, the operator it creates, done or refused.
    int rodadasComecadas() const {
        int rodadas = int(feitos.count(QStringLiteral("operador")) ? feitos.at(QStringLiteral("operador")).size() : 0);
        for (const QString& recusa : recusas)
            rodadas += recusa.startsWith(QLatin1String("partida ")) || recusa.startsWith(QLatin1String("operador "));
        return rodadas;
    }
};

// The operators' rows by name, and the rights that the reference operators REF_TUDO and REF_NADA
// hold, by "TUDO" and "NADA".
struct Operadores {
    std::map<QString, Linha> porNome;
    std::map<QString, Linha> referencia;

    explicit Operadores(const QString& banco) {
        for (const Linha& l : consultarBanco(banco, QStringLiteral("SELECT * FROM ACESSO")))
            porNome[l.count(QStringLiteral("OPERADOR")) ? l.at(QStringLiteral("OPERADOR")) : QString()] = l;
        for (const char* tudo : {"TUDO", "NADA"})
            if (const auto ref = porNome.find(QStringLiteral("REF_") + QLatin1String(tudo)); ref != porNome.end())
                referencia[QLatin1String(tudo)] = direitos(ref->second);
    }

    // Which of `escritos` ("code TUDO" or "code NADA") COMUM holds, code and rights together;
    // empty when none.
    QString gravacaoDoComum(const ChaveCodigos& chave, const QStringList& escritos) const {
        const auto comum = porNome.find(QStringLiteral("COMUM"));
        if (comum == porNome.end() || referencia.size() != 2)
            return {};
        for (const QString& e : escritos) {
            const auto ref = referencia.find(e.section(u' ', 1));
            if (ref != referencia.end() && direitos(comum->second) == ref->second &&
                comum->second.at(QStringLiteral("ACESSO")) == chave.resumir(e.section(u' ', 0, 0)))
                return e;
        }
        return {};
    }
};

}  // namespace painel::teste
