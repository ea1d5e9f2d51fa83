#pragma once

#include "config/impressao_grade.h"
#include "config/modelo_grade.h"

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

namespace painel {

struct Estado;
class Plataforma;
class Registros;

// The logic of the school configuration `CONFIG` ("CONFIG CORVANA SISTEMAS"): the school record
// (first row of EMPRESA in the school's ESCOLA.MDB) in the grid GRID1, the logo pictures, and the
// installation's school list (ESCOLAS of ESCOLAS.MDB) in grid2.
//
// The record's texts are stored shifted (see startup/registro_escola.h). A save writes only what
// changes the record: a row left empty, or holding what the record already stores, leaves its
// field as it is, so an unchanged record saved again stays byte for byte the same. `LOGO` receives
// the picture file that rows 13 and 14 name, when it is a picture.
class Config {
public:
    // Who showed the form: at start-up a save brings the form back on the saved school; from the
    // menu the menu is back.
    enum class Abertura { Partida, Menu };

    static constexpr int Linhas = 14;
    static constexpr int LinhaLogotipo = 13;
    static constexpr int LinhaDiretorio = 14;
    static constexpr int MaximoEscolas = 100;
    enum Aba { AbaEscola, AbaProgramador, AbaVaga };

    // `pasta` is the school folder whose record the form shows; PastaEscola when not given.
    Config(Estado& estado, Plataforma& plataforma, Abertura abertura, std::optional<QString> pasta = {});

    // GRID1: column 1 the row labels, column 2 the values (the one column that takes typing).
    ModeloGrade& grade() { return grade_; }
    // grid2: "Escola", "Logo", "Caminho".
    ModeloGrade& escolas() { return escolas_; }
    // The school list's current row (from 1); 0 when the list is empty.
    int escolaAtual() const { return escolaAtual_; }
    const QImage& logotipo() const { return logotipo_; }
    Aba aba() const { return aba_; }
    // True once a save has closed the form; then `reabrirEm` names the folder to show it again on
    // (at start-up only).
    bool fechada() const { return fechada_; }
    const std::optional<QString>& reabrirEm() const { return reabrirEm_; }
    void aoFechar(std::function<void()> f) { aoFechar_ = std::move(f); }

    // imprimirgrid's settings.
    static ConfiguracaoImpressao impressao();

    // Events.
    void ativar();  // each showing of the form
    void selecionarEscola(int linha);
    void mostrarAba(Aba aba) { aba_ = aba; }
    void gravarESair();  // "&Gravar e sair", gravar_e_sair
    void usar();         // "Usar"
    void falhaImpressao();

private:
    QString caminhoEscola(const QString& pasta) const;
    void carregarRegistro();
    void carregarEscolas();
    void carregarLogotipo();
    std::optional<QByteArray> lerLogotipo(const QString& pasta) const;
    // The folder that row 14 names, or nothing after a message that says why it cannot be used.
    std::optional<QString> pastaDigitada();
    // The record, then `comRegistroGravado` when given, then INICIO.DAD; closes the form when all
    // went through. A failure stops it there with a message.
    void gravar(const std::function<void()>& comRegistroGravado);
    bool gravarRegistro(const QString& pasta);
    bool gravarInicio(const QString& pasta);
    // "Usar"'s changes to the machine: the maintenance code into both SERVICO.DAD, the monitor
    // program's settings and its command to read them.
    void prepararComputador();
    void copiarConfiguracaoMonitor();
    void avisar(const QString& texto);

    Estado& estado_;
    Plataforma& plataforma_;
    const Abertura abertura_;
    const QString pasta_;

    ModeloGrade grade_;
    ModeloGrade escolas_;
    int escolaAtual_ = 0;
    QImage logotipo_;
    Aba aba_ = AbaEscola;
    bool fechada_ = false;
    std::optional<QString> reabrirEm_;
    std::function<void()> aoFechar_;
};

}  // namespace painel
