/*
 * Runs the backup form's logic: it checks that the backup folder carries its marker file, asks for
 * today's date, turns it into the archive's name part, fills the shared state's Compac request
 * with the archive's base name and source patterns, and then shows the builder form modally. The
 * helper functions read the advanced parameters from the state. The request must be complete
 * before "Compac" is shown, because that form reads it when it starts.
 */
#include "backup/frmbackp.h"

#include "backup/compac.h"
#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/datas.h"
#include "platform/numeros.h"
#include "platform/plataforma.h"
#include "platform/texto.h"
#include "startup/estado.h"
#include "startup/passos.h"

#include <algorithm>

namespace painel::backup {

namespace {

const QString Titulo = QStringLiteral("Corvana Sistemas");
// The title of a box that the rules give none: the program's own.
const QString TituloPrograma = QStringLiteral("PAINEL");

// Indices into Estado::ParametrosAvancados; parametro returns their stored text untrimmed.
constexpr int ParametroNomePorData = 2;
constexpr int ParametroPastaBackup = 3;
constexpr int ParametroFotos = 4;

const QString PastaFotos = QStringLiteral("C:\\ELOVIA\\ELOVIA3\\E3fotos");

QString parametro(const Estado& estado, int numero) { return estado.ParametrosAvancados[numero].texto(); }

// Only the exact text "S" counts: "s" or "S " leaves the photos out.
bool fotosNoBackup(const Estado& estado) { return parametro(estado, ParametroFotos) == QLatin1String("S"); }

}  // namespace

const QString AvisoPastaBackup = QStringLiteral(
    "ATENÇÃO, VERIFIQUE O CAMINHO DO BACKUP NA CONFIGURAÇÃO DO ELOVIA OU SE O MICRO QUE ARMAZENA O BACKUP ESTÁ "
    "LIGADO, CONECTADO E COMPARTILHADO NA REDE INTERNA.");

// The parameter is joined as stored, so it must end with its own separator for the marker file to
// sit inside the folder.
bool pastaBackupMarcada(const Estado& estado) {
    try {
        return arquivos::existe(parametro(estado, ParametroPastaBackup) + QStringLiteral("BAK.BAK"));
    } catch (const Erro&) {
        return false;  // an unmapped drive is a folder that cannot be reached
    }
}

QString parteDoNome(Estado& estado, const QString& data, const QDate& hoje) {
    // Index 0 is left empty so that Sunday lands on 1: Sunday gives 7 % 7 + 1 = 1, DOMINGO, and
    // Monday gives 1 % 7 + 1 = 2, SEGUNDA.
    estado.DiasSemana = {QString(),
                         QStringLiteral("DOMINGO"),
                         QStringLiteral("SEGUNDA"),
                         QStringLiteral("TERCA"),
                         QStringLiteral("QUARTA"),
                         QStringLiteral("QUINTA"),
                         QStringLiteral("SEXTA"),
                         QStringLiteral("SABADO")};
    if (valorNumerico(parametro(estado, ParametroNomePorData)) == 0)
        return estado.DiasSemana[hoje.dayOfWeek() % 7 + 1];  // Qt counts from Monday = 1
    // Takes characters 0-1, 3-4 and 8-9 of a dd/mm/aaaa text, which are the day, the month and the
    // last two digits of the year, so DD/MM/AAAA yields DDMMAA.
    return data.mid(0, 2) + data.mid(3, 2) + data.mid(8, 2);
}

bool parteDoNomeAceita(const QString& parte) {
    // Any backslash, slash, colon or control character anywhere rejects the part; an empty part
    // passes.
    const bool sai = std::any_of(parte.begin(), parte.end(), [](QChar c) {
        return c == u'\\' || c == u'/' || c == u':' || c.category() == QChar::Other_Control;
    });
    return !sai && parte != QLatin1String(".") && parte != QLatin1String("..");
}

QString nomeBaseDoBackup(const Estado& estado, const QString& parte) {
    // Only the folder is trimmed; the part is appended as it came.
    return texto::aparar(parametro(estado, ParametroPastaBackup)) + parte;
}

QStringList padroesDoBackup(const Estado& estado) {
    const QString programa = estado.PastaPrograma;
    const QString escola = programa + u'\\' + pastaDaEscola(estado.ConfigInicio[14]);
    // The program folder's own files come first; every school path derives from pastaDaEscola,
    // which can throw Erro before any pattern is returned.
    QStringList padroes{programa + QStringLiteral("\\*.*")};
    if (fotosNoBackup(estado))
        padroes << PastaFotos + QStringLiteral("\\*.*");
    padroes << programa + QStringLiteral("\\E3BASICO\\*.*") << escola + QStringLiteral("\\*.*")
            << escola + QStringLiteral("\\E3BASICO\\*.*") << escola + QStringLiteral("\\NOTALUNO\\*.*");
    return padroes;
}

RaizesArquivo raizesDoBackup(const Estado& estado) {
    return {estado.PastaPrograma, fotosNoBackup(estado) ? PastaFotos : QString()};
}

FrmBackp::FrmBackp(Estado& estado, Plataforma& plataforma) : estado_(estado), plataforma_(plataforma) {}

void FrmBackp::iniciarBackup() {
    if (!pastaBackupMarcada(estado_)) {
        plataforma_.mensagem(AvisoPastaBackup, Titulo, Icone::Critico);
        plataforma_.encerrar();
    }
    const QDate hoje = plataforma_.agora().date();
    const QString data = plataforma_.entrada(QStringLiteral("Digite a data de hoje completa. Ex. DD/MM/AAAA"), Titulo,
                                             datas::dataCurta(hoje));
    // parteDoNome only runs on a 10-character text, so the substring cuts always find their
    // positions.
    const QString parte = data.size() == 10 ? parteDoNome(estado_, data, hoje) : QString();
    if (data.size() != 10 || !parteDoNomeAceita(parte)) {
        plataforma_.mensagem(QStringLiteral("PRECISO DA DATA DE HOJE CORRETA!"), TituloPrograma, Icone::Nenhum);
        return;
    }
    {
        // The hourglass stays up from the building of the request until the Compac form returns.
        const Ampulheta ampulheta(plataforma_);
        // The older archive of that name stays until the new one is whole: the builder replaces it
        // only then, so a failed backup still leaves the last good one.
        estado_.Compac = {};
        const QString base = nomeBaseDoBackup(estado_, parte);
        estado_.ArquivoZip = base + QStringLiteral(".ZIP");
        estado_.Compac.txtArqCompactado = base;
        // A school folder that cannot become a path leaves no pattern: the builder then says the
        // backup was not made, and the log says why.
        try {
            estado_.Compac.List1 = padroesDoBackup(estado_);
        } catch (const Erro& e) {
            // List1 stays empty here, and the failure is logged in the same form as the builder's
            // own failing steps.
            ResultadoBackup semPadroes;
            semPadroes.falhas.append({e.numero(), e.descricao()});
            registrarFalhas(semPadroes);
        }
        plataforma_.mostrarModal(QStringLiteral("Compac"));
    }
    // Reached only after the Compac form returns; the invalid-date return above leaves the form
    // open.
    fechado_ = true;
}

}  // namespace painel::backup
