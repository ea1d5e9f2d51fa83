#include "archive/selecao.h"

#include "platform/arquivos.h"
#include "platform/caminhos.h"
#include "platform/erro.h"
#include "platform/texto.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace painel::backup {
namespace {

const QStringList SufixosDeDiario = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

// The database a journal name belongs to, or "" when the name is no journal's.
QString bancoDoDiario(const QString& host) {
    for (const QString& sufixo : SufixosDeDiario)
        if (host.endsWith(sufixo, Qt::CaseInsensitive))
            return host.chopped(sufixo.size());
    return {};
}

}  // namespace

bool ehDiarioDeBanco(const QString& nome) {
    return std::any_of(SufixosDeDiario.begin(), SufixosDeDiario.end(),
                       [&](const QString& sufixo) { return nome.endsWith(sufixo, Qt::CaseInsensitive); });
}

QString nomeNoArquivo(const QString& logico) {
    QString resto = logico;
    resto.replace(u'/', u'\\');
    if (resto.startsWith(QLatin1String("\\\\"))) {
        // \\server\share\rest: the share is the drive
        const qsizetype servidor = resto.indexOf(u'\\', 2);
        const qsizetype compartilhamento = servidor < 0 ? -1 : resto.indexOf(u'\\', servidor + 1);
        resto = compartilhamento < 0 ? QString() : resto.mid(compartilhamento + 1);
    } else if (resto.size() >= 2 && resto.at(1) == u':') {
        resto = resto.mid(2);
    }
    while (resto.startsWith(u'\\'))
        resto.remove(0, 1);
    return resto.replace(u'\\', u'/');
}

Selecao selecionar(const QStringList& padroes, const QString& excluirHost) {
    Selecao selecao;
    QSet<QString> vistos{excluirHost};
    for (const QString& entrada : padroes) {
        const QString padrao = texto::aparar(entrada);
        if (padrao.isEmpty())
            continue;
        try {
            const QString pasta = caminhos::paraHost(caminhos::pastaDe(padrao));
            for (const QString& nome : arquivos::listar(padrao)) {
                const QString host = pasta + u'/' + nome;
                if (vistos.contains(host))
                    continue;
                vistos.insert(host);
                const QString logico = caminhos::paraLogico(host);
                selecao.arquivos.push_back({logico, host, nomeNoArquivo(logico), QFileInfo(host).lastModified()});
            }
        } catch (const Erro& e) {
            selecao.falhas.append({e.numero(), e.descricao() + QStringLiteral(": ") + padrao});
        }
    }
    std::erase_if(selecao.arquivos, [&](const ArquivoSelecionado& a) {
        const QString banco = bancoDoDiario(a.host);
        return !banco.isEmpty() && vistos.contains(banco);
    });
    return selecao;
}

}  // namespace painel::backup
