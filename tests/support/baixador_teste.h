#pragma once

#include "updates/baixador.h"

#include <QIODevice>
#include <QStringList>
#include <map>

namespace painel::teste {

// A scripted downloader: answers each address from a table (an address it does not know fails)
// and records every address asked for. Once cancelled, it stops the list at every address until the
// next list begins.
class BaixadorTeste : public Baixador {
public:
    std::map<QString, QByteArray> respostas;
    QStringList pedidos;
    QDeadlineTimer prazoLista{QDeadlineTimer::Forever};
    bool cancelado = false;

    ResultadoDownload baixar(const QString& endereco, QIODevice& destino, qint64 limite,
                             const ProgressoDownload& progresso) override {
        pedidos << endereco;
        if (cancelado)
            return {false, QStringLiteral("cancelado pelo usuário"), true};
        const auto achada = respostas.find(endereco);
        if (achada == respostas.end())
            return {false, QStringLiteral("não encontrado")};
        if (achada->second.size() > limite)
            return {false, QStringLiteral("maior que o limite")};
        destino.write(achada->second);
        if (progresso)
            progresso(achada->second.size(), achada->second.size());
        return {true, {}};
    }
    void iniciarLista(QDeadlineTimer prazo) override {
        prazoLista = prazo;
        cancelado = false;
    }
    void cancelar() override { cancelado = true; }
};

}  // namespace painel::teste
