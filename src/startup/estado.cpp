#include "startup/estado.h"

#include "platform/caminhos.h"
#include "platform/erro.h"

namespace painel {

QString pastaDaEscola(const QString& nome) {
    // The name comes from INICIO.DAD or the school record: it may name one folder inside ELOVIA3
    // and nothing else.
    if (!caminhos::nomeSimples(nome))
        throw Erro(erros::NomeArquivoIncorreto, QStringLiteral("Nome de pasta da escola incorreto: %1").arg(nome));
    return nome;
}

QString Estado::pastaInstalacao(const QString& escola) const {
    return CaminhoBase + QStringLiteral("ELOVIA3\\") + pastaDaEscola(escola) + u'\\';
}

QString Estado::caminhoOperacoes() const {
    return pastaInstalacao(ConfigInicio[14]) + QStringLiteral("E3BASICO\\MSDOS7.MDB");
}

QString Estado::caminhoPrincipal() const {
    return pastaInstalacao(ConfigInicio[14]) + QStringLiteral("ARQUIVO.MDB");
}

QString Estado::caminhoSenhaMaster() const {
    return pastaInstalacao(PastaEscola) + QStringLiteral("E3BASICO\\SM.DAD");
}

}  // namespace painel
