/*
 * Produces the demo installation's transport lists and writes the files they act on into the
 * folder being built. dadosTransporteDemo fills a DadosTransporte with project names, clean-up
 * patterns and file names. criarArquivosTransporteDemo writes one small text file per name through
 * PastaEmMontagem::criar, so any write failure names that file's final path.
 */
#include "install/transporte_demo.h"

#include "access/transporte_dados.h"
#include "install/instalador.h"
#include "install/pasta_em_montagem.h"
#include "platform/texto.h"

namespace painel::instalacao {

namespace {

// Gives the lines of a project file: its form, the report control, the shared FUNCOES module and
// the quoted project name. For example, projeto("ACADEMICO", "ALUNOS") begins with
// "Form=ALUNOS.FRM".
QStringList projeto(const QString& nome, const QString& formulario) {
    return {QStringLiteral("Form=%1.FRM").arg(formulario),
            QStringLiteral("Object={0}#5.2#0; crystl32.ocx"),
            QStringLiteral("Module=Funcoes; FUNCOES.BAS"),
            QStringLiteral("Name=\"%1\"").arg(nome)};
}

}  // namespace

DadosTransporte dadosTransporteDemo() {
    DadosTransporte d;
    // ACADEMICO appears twice, so the list holds a duplicate, and projetosRede is this list plus
    // FINANCEIRO, five names in all.
    d.projetos = {QStringLiteral("PAINEL"), QStringLiteral("ACADEMICO"), QStringLiteral("BIBLIOTECA"),
                  QStringLiteral("ACADEMICO")};
    d.projetosRede = d.projetos + QStringList{QStringLiteral("FINANCEIRO")};
    // *.LOG and *.COP each appear twice. RASCUNHO.TXT, COPIA DE PAINEL.FRM, TESTE.DOC, *.BAK and
    // *.COP match leftovers written below.
    d.limpeza = {QStringLiteral("ELOVIA3\\*.LOG"),        QStringLiteral("ELOVIA3\\*.COP"),
                 QStringLiteral("ELOVIA3\\RASCUNHO.TXT"), QStringLiteral("ELOVIA3\\COPIA DE PAINEL.FRM"),
                 QStringLiteral("ELOVIA3\\TESTE.DOC"),    QStringLiteral("ELOVIA3\\*.LDB"),
                 QStringLiteral("ELOVIA3\\*.LOG"),        QStringLiteral("ELOVIA3\\*.BAK"),
                 QStringLiteral("ELOVIA3\\*.COP"),        QStringLiteral("ELOVIA3\\*.EZE")};
    d.programa = nomeExecutavel(QStringLiteral("painel"));
    d.instalador = QStringLiteral("INSTALAR.BAT");
    d.planilha = QStringLiteral("MODELO.XLS");
    d.programaFinal = QStringLiteral("BIBLIOTECA.EXE");
    return d;
}

void criarArquivosTransporteDemo(const PastaEmMontagem& pasta) {
    const struct {
        QString nome;
        QStringList linhas;
    } arquivos[] = {
        {QStringLiteral("PAINEL.VBP"), projeto(QStringLiteral("PAINEL"), QStringLiteral("PAINEL"))},
        {QStringLiteral("ACADEMICO.VBP"), projeto(QStringLiteral("ACADEMICO"), QStringLiteral("ALUNOS"))},
        {QStringLiteral("BIBLIOTECA.VBP"), projeto(QStringLiteral("BIBLIOTECA"), QStringLiteral("LIVROS"))},
        {QStringLiteral("FINANCEIRO.VBP"), projeto(QStringLiteral("FINANCEIRO"), QStringLiteral("MENSALIDADES"))},
        {QStringLiteral("PAINEL.VBW"), {QStringLiteral("PAINEL = 0, 0, 0, 0, C")}},
        {QStringLiteral("PAINEL.FRM"), {QStringLiteral("formulário PAINEL de demonstração")}},
        {QStringLiteral("FUNCOES.BAS"), {QStringLiteral("rotinas de demonstração")}},
        {QStringLiteral("INSTALAR.BAT"), {QStringLiteral("@ECHO OFF")}},
        {QStringLiteral("MODELO.XLS"), {QStringLiteral("planilha de demonstração")}},
        {QStringLiteral("IMPRESSOS/DECLARACAO.DOC"), {QStringLiteral("declaração de demonstração")}},
        // Leftovers for the clean-up.
        {QStringLiteral("RASCUNHO.TXT"), {QStringLiteral("rascunho")}},
        {QStringLiteral("COPIA DE PAINEL.FRM"), {QStringLiteral("cópia antiga")}},
        {QStringLiteral("TESTE.DOC"), {QStringLiteral("teste")}},
        {QStringLiteral("PAINEL.BAK"), {QStringLiteral("cópia antiga")}},
        {QStringLiteral("ESTOQUE.COP"), {QStringLiteral("cópia antiga")}},
    };
    // IMPRESSOS is created before the loop because IMPRESSOS/DECLARACAO.DOC is written into it.
    pasta.criarPasta(QStringLiteral("IMPRESSOS"));
    // Files are written in table order, and the first failure stops the rest.
    for (const auto& arquivo : arquivos)
        pasta.criar(arquivo.nome, [&] { texto::gravarLinhas(pasta.logico(arquivo.nome), arquivo.linhas); });
}

}  // namespace painel::instalacao
