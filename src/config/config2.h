#pragma once

#include "config/impressao_grade.h"
#include "config/modelo_grade.h"
#include "data/banco_dados.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace painel {

struct Estado;
class Plataforma;

// The logic of the advanced configuration `CONFIG2` ("Configuração avançada do ELOVIA"): the
// numbered parameters in GRID1 (number, description coloured by class, value, class) over the
// records of CONFIGURACAO, read and rewritten through `TabelaConfiguracao`; the class legend
// vaSpread1; and the maintainers (table MANTENEDORAS of the operations database) in an editable
// grid whose rows are stored as the operator leaves them.
//
// A save rewrites the whole table in one transaction, each record with its value and, where the
// table has the field DESCRICAO, its description: when the database refuses it, the table stays as
// it was, a message says why and the grid keeps the edits.
class Config2 {
public:
    static const QString Legenda;  // the form's caption
    enum Coluna { ColunaNumero = 1, ColunaDescricao, ColunaValor, ColunaClasse };
    enum Aba { AbaBasica, AbaMantenedoras, AbaVaga };

    Config2(Estado& estado, Plataforma& plataforma);

    ModeloGrade& grade() { return grade_; }               // GRID1
    ModeloGrade& legenda() { return legenda_; }           // vaSpread1
    ModeloGrade& mantenedoras() { return mantenedoras_; }  // GRID_MANTENEDORAS; the last row adds a record
    Aba aba() const { return aba_; }
    bool fechada() const { return fechada_; }
    void aoFechar(std::function<void()> f) { aoFechar_ = std::move(f); }

    // The grid print settings of "&Imprimir".
    static ConfiguracaoImpressao impressao();

    // Events.
    void ativar();  // each showing of the form
    void ordenarColuna1();  // ORDENA_COL1
    void gravarESair();     // "&Gravar e sair"
    void falhaImpressao();
    // Leaving the maintainers' tab leaves their current row `linhaMantenedora` (0: none) too: when
    // the database refuses that row, the tab stays and the answer is false.
    bool mostrarAba(Aba aba, int linhaMantenedora = 0);
    // The operator leaves row `linha` of the maintainers' grid: an edited row is stored. False when
    // the database refused it; the row keeps what was typed.
    bool sairDaMantenedora(int linha);

private:
    void carregarValores();
    // Deletes every record and adds the 135 back in one transaction; raises Erro when refused, with the
    // table as it was.
    void regravarTabela();
    void reabrirTabela();
    void recarregarParametros();
    // The backup start's folder: parameter 3 up to its first comma.
    QString pastaBackup() const;
    void marcarPastaBackup();
    void avisarPastaBackupSemBarra();
    void abrirMantenedoras();
    void mostrarMantenedoras();
    void gravarMantenedora(int linha);
    void avisar(const QString& texto);

    Estado& estado_;
    Plataforma& plataforma_;
    ModeloGrade grade_;
    ModeloGrade legenda_;
    ModeloGrade mantenedoras_;
    Aba aba_ = AbaBasica;
    bool fechada_ = false;
    std::function<void()> aoFechar_;

    // The maintainers' own connection, as the form's data control had, and what each record
    // held when shown (by grid row).
    std::optional<BancoDados> bancoMantenedoras_;
    Registros registrosMantenedoras_;
    std::vector<QStringList> mostradas_;
};

}  // namespace painel
