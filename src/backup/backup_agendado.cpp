/*
 * Runs the form's backup without windows: the folder check, the archive named for the day, the
 * patterns and roots, compactar, the error log, the final message and an exit code.
 */
#include "backup/backup_agendado.h"

#include "backup/compac.h"
#include "backup/frmbackp.h"
#include "platform/datas.h"
#include "platform/erro.h"

namespace painel::backup {

BackupAgendado fazerBackupAgendado(Estado& estado, const QDate& hoje,
                                   const std::function<void(const QString&)>& progresso) {
    BackupAgendado fim;
    // Without a marked folder, only the notice is set, the code stays NaoFeito and nothing is
    // logged.
    if (!pastaBackupMarcada(estado)) {
        fim.mensagem = AvisoPastaBackup;
        return fim;
    }
    PedidoBackup pedido;
    pedido.arquivo = nomeBaseDoBackup(estado, parteDoNome(estado, datas::dataCurta(hoje), hoje)) + QStringLiteral(".ZIP");
    pedido.progresso = progresso;
    try {
        pedido.padroes = padroesDoBackup(estado);
        pedido.raizes = raizesDoBackup(estado);
        fim.resultado = compactar(pedido);
    } catch (const Erro& e) {
        fim.resultado.falhas.append({e.numero(), e.descricao()});
    }
    registrarFalhas(fim.resultado);
    // Passing false means a complete run still yields "Backup Concluído." rather than an empty
    // message.
    fim.mensagem = avisoFinal(ModoCompac::Backup, pedido.arquivo, fim.resultado, false).texto;
    // A backup that was not written is NaoFeito whatever was left out.
    fim.codigo = !fim.resultado.gravado        ? BackupAgendado::NaoFeito
                 : fim.resultado.omitidos > 0 ? BackupAgendado::Incompleto
                                              : BackupAgendado::Completo;
    return fim;
}

}  // namespace painel::backup
