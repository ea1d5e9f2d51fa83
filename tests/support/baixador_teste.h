#pragma once

#include "updates/baixador.h"

#include <QIODevice>
#include <QStringList>
#include <map>

namespace painel::teste {

// A scripted downloader: answers each address from a table (an address it does not know fails)
// and records every address asked for.
class BaixadorTeste : public Baixador {
public:
    std::map<QString, QByteArray> respostas;
    QStringList pedidos;

    ResultadoDownload baixar(const QString& endereco, QIODevice& destino, qint64 limite,
                             const ProgressoDownload& progresso) override {
        pedidos << endereco;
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
};

}  // namespace painel::teste
