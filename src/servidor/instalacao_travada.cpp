/*
 * Takes an installation's ELOVIA3 folder for a change. The constructor checks the folder and then
 * acquires TravaElovia3, and it refuses the change when another process holds that lock or the
 * lock cannot be made. Refusals and failures are raised as MudancaInterrompida, and resultadoDe
 * turns them, or an Erro, into a ResultadoMudanca ending in "Nada foi alterado." During long work,
 * manter renews the lock. copiarEConferir copies one database into another inside a transaction
 * and calls manter for each table.
 */
#include "servidor/instalacao_travada.h"

#include "data/transferencia.h"
#include "platform/caminhos.h"
#include "platform/erro.h"
#include "platform/ini.h"
#include "platform/plataforma_terminal.h"
#include "platform/texto.h"
#include "startup/caminho_base.h"

#include <QFileInfo>

namespace painel::servidor {

void recusar(const QString& motivo) { throw MudancaInterrompida{Recusado, motivo}; }
void falhar(const QString& motivo) { throw MudancaInterrompida{Falhou, motivo}; }

QString comFrase(const QString& motivo) {
    // For example, " disco cheio " becomes "disco cheio.", and a reason that already ends in a
    // period is left as it is.
    const QString frase = motivo.trimmed();
    return frase.endsWith(u'.') ? frase : frase + u'.';
}

InstalacaoTravada::InstalacaoTravada(const QString& pasta) : programa_(pastaProgramaDoArgumento(pasta)) {
    try {
        pastaHost_ = caminhos::paraHost(programa_);
    } catch (const Erro& e) {
        recusar(e.descricao());
    }
    if (!QFileInfo(pastaHost_).isDir())
        recusar(QStringLiteral("A pasta %1 não existe.").arg(programa_));
    base_ = caminhoBaseInicio(programa_);
    // The folder must both hold a base and be named ELOVIA3, in any case.
    if (base_.isEmpty() || caminhos::nomeDe(programa_).compare(QStringLiteral("ELOVIA3"), Qt::CaseInsensitive) != 0)
        recusar(QStringLiteral("%1 não é a pasta ELOVIA3 de uma instalação.").arg(programa_));
    TravaElovia3::Tentativa tentativa = TravaElovia3::obter(pastaHost_);
    // ocupada means another holder has the lock; no trava without ocupada means it could not be
    // created, with the reason in erro.
    if (tentativa.ocupada)
        recusar(QStringLiteral("Outra restauração, atualização, importação ou mudança está em andamento em %1; "
                               "tente de novo quando ela terminar.").arg(programa_));
    if (!tentativa.trava)
        recusar(QStringLiteral("Não foi possível criar a trava de %1 (%2).").arg(programa_, tentativa.erro));
    trava_ = std::move(tentativa.trava);
}

QString InstalacaoTravada::painelIni() const { return programa_ + QStringLiteral("\\PAINEL.INI"); }

QString InstalacaoTravada::servidorNoIni() const {
    const ArquivoIni ini(painelIni());
    if (!ini.erroDeLeitura().isEmpty())
        recusar(QStringLiteral("%1 não pôde ser lido: %2.").arg(painelIni(), ini.erroDeLeitura()));
    return texto::aparar(ini.ler(QStringLiteral("BANCO"), QStringLiteral("Servidor")));
}

void InstalacaoTravada::manter() {
    // Either a failed renewal or a lock that another process has taken raises Falhou, which stops
    // the copy at its next table.
    if (!trava_->renovar() || !trava_->aindaNossa())
        falhar(QStringLiteral("A trava de %1 foi tomada por outro processo.").arg(programa_));
}

ResultadoMudanca resultadoDe(const std::function<void()>& mudanca) {
    try {
        mudanca();
        return {};
    } catch (const MudancaInterrompida& interrupcao) {
        return {interrupcao.saida, comFrase(interrupcao.motivo) + QStringLiteral(" Nada foi alterado.")};
    } catch (const Erro& e) {
        return {Falhou, comFrase(e.descricao()) + QStringLiteral(" Nada foi alterado.")};
    }
}

void InstalacaoTravada::copiarEConferir(BancoDados& origem, BancoDados& destino,
                                        const std::function<void(const QString&)>& informar) {
    int tabelas = 0;
    qint64 linhas = 0;
    Transacao transacao(destino);
    copiarBanco(origem, destino, [&](const QString& tabela, qint64 linhasDaTabela) {
        manter();
        ++tabelas;
        linhas += linhasDaTabela;
        // A template holds dozens of empty tables: they are counted, not listed.
        if (linhasDaTabela > 0) informar(QStringLiteral("    %1: %2 linhas").arg(tabela).arg(linhasDaTabela));
    });
    // The commit happens only after conferirBanco returns. A failed copy or check raises before
    // transacao.confirmar is ever reached.
    conferirBanco(origem, destino);
    transacao.confirmar();
    informar(QStringLiteral("    %1 tabelas, %2 linhas copiadas e conferidas").arg(tabelas).arg(linhas));
}

}  // namespace painel::servidor
