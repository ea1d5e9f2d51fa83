/*
 * Reads and writes the transport settings file: INI sections of numbered keys, plus an [ARQUIVOS]
 * section with four named files. ChavesArquivos pairs each [ARQUIVOS] key with its DadosTransporte
 * member through member pointers. ler and gravar walk that same table, so the two stay in step.
 */
#include "access/transporte_dados.h"

#include "platform/ini.h"
#include "platform/texto.h"

namespace painel {

namespace {

const QString Projetos = QStringLiteral("PROJETOS");
const QString ProjetosRede = QStringLiteral("PROJETOS_REDE");
const QString Limpeza = QStringLiteral("LIMPEZA");
const QString Arquivos = QStringLiteral("ARQUIVOS");

struct ChaveArquivo {
    const char* chave;
    QString DadosTransporte::*membro;
};
constexpr ChaveArquivo ChavesArquivos[] = {
    {"Programa", &DadosTransporte::programa},
    {"Instalador", &DadosTransporte::instalador},
    {"Planilha", &DadosTransporte::planilha},
    {"ProgramaFinal", &DadosTransporte::programaFinal},
};

// Keys are read as 1, 2, 3 and so on until the first empty value, so a gap ends the list: with
// only 1= and 3=, just the first entry is read. A section with no entry leaves the default list as
// it was instead of clearing it.
void lerLista(QStringList& lista, const QString& secao, const ArquivoIni& arquivo) {
    QStringList lidos;
    for (int n = 1;; ++n) {
        const QString entrada = arquivo.ler(secao, QString::number(n));
        if (entrada.isEmpty())
            break;
        lidos << entrada;
    }
    if (!lidos.isEmpty())
        lista = lidos;
}

}  // namespace

DadosTransporte DadosTransporte::ler(const QString& caminho) {
    const ArquivoIni arquivo(caminho);
    DadosTransporte d;
    lerLista(d.projetos, Projetos, arquivo);
    lerLista(d.projetosRede, ProjetosRede, arquivo);
    lerLista(d.limpeza, Limpeza, arquivo);
    for (const ChaveArquivo& c : ChavesArquivos)
        d.*c.membro = arquivo.ler(Arquivos, QLatin1String(c.chave));
    return d;
}

// Written whole, in one go: the clean-up list alone has hundreds of keys.
void DadosTransporte::gravar(const QString& arquivo) const {
    QStringList linhas;
    auto gravarLista = [&](const QString& secao, const QStringList& lista) {
        linhas << u'[' + secao + u']';
        // Numbering restarts at 1 in every section, as lerLista expects. An entry that is itself
        // empty would end its list at the next read.
        for (int i = 0; i < lista.size(); ++i)
            linhas << QString::number(i + 1) + u'=' + lista[i];
        linhas << QString();
    };
    gravarLista(Projetos, projetos);
    gravarLista(ProjetosRede, projetosRede);
    gravarLista(Limpeza, limpeza);
    linhas << u'[' + Arquivos + u']';
    for (const ChaveArquivo& c : ChavesArquivos)
        linhas << QLatin1String(c.chave) + u'=' + this->*c.membro;
    texto::gravarLinhas(arquivo, linhas);
}

}  // namespace painel
