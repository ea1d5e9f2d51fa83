/*
 * Turns a backup or transport result into its final notice and error-log lines, and holds the
 * state of a Compac run. ativar builds the request from the state, status turns each status text
 * into the label line, and concluir logs the failures and shows the notice. concluir also ends the
 * program when nothing was written. The mode is fixed at construction from ModoTransporte.
 */
#include "backup/compac.h"

#include "archive/status_zip.h"
#include "backup/frmbackp.h"
#include "platform/texto.h"
#include "startup/estado.h"
#include "startup/passos.h"

namespace painel::backup {

namespace {

const QString Titulo = QStringLiteral("Corvana Sistemas");
// The title of a box that the rules give none: the program's own.
const QString TituloPrograma = QStringLiteral("PAINEL");
constexpr int ParametroBackupAutomatico = 84;

// Chooses the singular text for exactly one file and the plural for any other count.
QString arquivosDeFora(int omitidos) {
    return omitidos == 1 ? QStringLiteral("1 arquivo ficou de fora")
                         : QStringLiteral("%1 arquivos ficaram de fora").arg(omitidos);
}

}  // namespace

// Transport checks, in order: not written, then files left out, then done. Backup checks, in
// order: disk full, not written, files left out, then silence when automatic, else "Backup
// Concluído.". An empty text means no box is shown.
AvisoFinal avisoFinal(ModoCompac modo, const QString& arquivo, const ResultadoBackup& resultado, bool automatico) {
    const QString veja = QStringLiteral(" (veja C:\\ELOVIA\\ERROS.TXT).");
    // An archive with files left out was kept beside the one it would have replaced.
    const QString anterior = resultado.anterior.isEmpty()
                                 ? QString()
                                 : QStringLiteral(" O anterior foi mantido em ") + resultado.anterior + u'.';
    if (modo == ModoCompac::Transporte) {
        if (!resultado.gravado)
            return {QStringLiteral("ATENÇÃO, NÃO REALIZADO, VERIFIQUE: ") + arquivo, Icone::Critico};
        if (resultado.omitidos > 0)
            return {QStringLiteral("Transporte ") + arquivo + QStringLiteral(" feito, mas ") +
                        arquivosDeFora(resultado.omitidos) + veja + anterior,
                    Icone::Exclamacao};
        return {QStringLiteral("Transporte ") + arquivo + QStringLiteral(" concluído."), Icone::Informacao};
    }
    // Checked before gravado, so a full disk gets its own message rather than the general failure.
    if (!resultado.discoCheioEm.isEmpty())
        return {QStringLiteral("Disco cheio em ") + resultado.discoCheioEm + QStringLiteral(": o backup anterior foi mantido."),
                Icone::Critico};
    if (!resultado.gravado)
        return {QStringLiteral("ATENÇÃO, BACKUP NÃO REALIZADO, VERIFIQUE O CAMINHO DO BACKUP NA CONFIGURAÇÃO DO "
                               "ELOVIA OU SE O MICRO QUE ARMAZENA O BACKUP ESTÁ LIGADO, CONECTADO E COMPARTILHADO "
                               "NA REDE INTERNA."),
                Icone::Critico};
    // An incomplete backup is news even on the automatic daily one.
    if (resultado.omitidos > 0)
        return {QStringLiteral("Backup ") + arquivo + QStringLiteral(" feito, mas ") + arquivosDeFora(resultado.omitidos) + veja +
                    anterior,
                Icone::Exclamacao};
    // A complete automatic backup gives an empty notice, so concluir shows nothing.
    if (automatico)
        return {};
    return {QStringLiteral("Backup Concluído."), Icone::Informacao};
}

void registrarFalhas(const ResultadoBackup& resultado) {
    // Each failure becomes one line with its number and its trimmed description; for example, 3151
    // and " X " give "3151 - X".
    for (const FalhaBackup& falha : resultado.falhas) {
        const QString linha = texto::aparar(QString::number(falha.numero)) + QStringLiteral(" - ") +
                              texto::aparar(falha.descricao);
        passo([&] { texto::acrescentarLinha(local::Erros, linha); });
    }
}

Compac::Compac(Estado& estado, Plataforma& plataforma)
    : estado_(estado), plataforma_(plataforma),
      modo_(estado.ModoTransporte == 1 ? ModoCompac::Transporte : ModoCompac::Backup) {}

const QStringList& Compac::padroes() const { return estado_.Compac.List1; }
const QString& Compac::nomeBase() const { return estado_.Compac.txtArqCompactado; }
QString Compac::arquivo() const { return nomeBase() + QStringLiteral(".ZIP"); }

PedidoBackup Compac::ativar() {
    if (modo_ == ModoCompac::Transporte)
        legenda_ = QStringLiteral("TRANSPORTE EM ") + arquivo();
    progressoVisivel_ = true;
    PedidoBackup pedido;
    pedido.padroes = padroes();
    pedido.arquivo = arquivo();
    // Transport takes its roots from the program folder alone, with the second member left empty.
    pedido.raizes = modo_ == ModoCompac::Backup ? raizesDoBackup(estado_) : RaizesArquivo{estado_.PastaPrograma, {}};
    return pedido;
}

void Compac::status(const QString& texto) {
    statusZip_ = texto;
    // Keeps the raw text and its label form.
    progresso_ = backup::textoProgresso(texto);
}

void Compac::concluir(const ResultadoBackup& resultado) {
    progresso_.clear();
    registrarFalhas(resultado);
    // The library failure is shown before the final notice, under the program's own title.
    if (resultado.inicializacaoFalhou)
        plataforma_.mensagem(QStringLiteral("Erro inicializando bibliotecas ZIP"), TituloPrograma, Icone::Nenhum);
    // The parameter is upper-cased before the comparison, so "s" also turns automatic mode on.
    const bool automatico =
        estado_.ParametrosAvancados[ParametroBackupAutomatico].texto().toUpper() == QLatin1String("S");
    const AvisoFinal aviso = avisoFinal(modo_, arquivo(), resultado, automatico);
    if (!aviso.texto.isEmpty())
        plataforma_.mensagem(aviso.texto, Titulo, aviso.icone);
    // Runs after the notice, so the user sees why the program ends.
    if (!resultado.gravado)
        plataforma_.encerrar();
    fechado_ = true;
}

}  // namespace painel::backup
