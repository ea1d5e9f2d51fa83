#pragma once

#include "operators/caixas_direitos.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace painel {

struct Estado;
class Plataforma;
class Registros;

// The logic of the operator manager `Gerente` ("Gerente de Acessos"): the operator list, the name,
// code and confirmation boxes, the rights boxes and the entity list, and their handlers.
//
// Access codes are stored as hashes, so a loaded operator's code cannot be shown: both code boxes
// show a fixed mask. In change mode the stored hash stays unless a new code is typed and
// confirmed: boxes left with the mask or left empty keep it (nobody logs in with an empty code, so
// emptying them is no way to take access away), and a confirmation typed against the mask is
// checked against the stored hash, without the blanks around it. In change mode a new code that is
// not confirmed is refused at the save as well, however the save was reached. In creation mode the
// save stores the code as typed: only leaving the confirmation box compares the two. The plain code
// goes nowhere but into the hash.
//
// A name or entity field without a value (Null) is listed as an empty entry, so that a broken
// record can still be loaded and deleted.
class Gerente {
public:
    enum class Caixa { Nome, Codigo, Confirmacao };

    struct CaixaTexto {
        QString texto;
        bool habilitada = true;
        bool amarela = false;  // yellow while it has the focus, else the usual background
    };

    struct Entidade {
        QString nome;
        bool marcada = false;
    };

    static const QString Mascara;

    Gerente(Estado& estado, Plataforma& plataforma);

    // What the view shows.
    const CaixaTexto& caixa(Caixa c) const;
    // True while the code box shows the mask of the loaded operator's code, untouched.
    bool codigoMascarado() const { return codigoMascarado_; }
    std::optional<Caixa> foco() const { return foco_; }
    const QStringList& operadores() const { return operadores_; }
    int operadorSelecionado() const { return selecionado_; }
    const std::vector<Entidade>& entidades() const { return entidades_; }
    const CaixasDireitos& direitos() const { return direitos_; }
    bool excluirHabilitado() const { return excluirHabilitado_; }
    bool configuracaoAvancadaHabilitada() const { return true; }
    // True once the window has been unloaded by a save.
    bool descarregado() const { return descarregado_; }
    // Called when the window unloads, before it is shown anew.
    void aoDescarregar(std::function<void()> f) { aoDescarregar_ = std::move(f); }

    // Events.
    void ativar();
    void digitar(Caixa c, const QString& texto);
    void entrar(Caixa c);
    void sair(Caixa c);
    void selecionarOperador(int indice);
    void marcarDireito(int slot, int elemento, bool marcada);
    void marcarEntidade(int indice, bool marcada);
    void novoOperador();    // Command1(0)
    void sairDoPrograma();  // Command1(1)
    void excluirOperador(); // Command1(2), excluir_operador
    void gravar();          // Command2
    void marcarTudo();      // Command3(0)
    void desmarcarTudo();   // Command3(1)
    // Command3(2): the main database's adjustment with its notice (`mostrarAviso`), then the
    // advanced configuration; the window is activated again when that closes.
    void configuracaoAvancada(const std::function<void(bool)>& mostrarAviso);

private:
    CaixaTexto& caixaMutavel(Caixa c);
    void focar(Caixa c);
    void receberFoco(Caixa c, bool esvaziarAoEntrar);
    bool confirmacaoConfere() const;
    void senhaIncorreta();
    void esvaziarCodigos();
    void listarOperadores();
    void listarEntidades();
    bool localizarOperador(const QString& nome);
    void carregarDireitos(Registros& operador);
    void carregarEntidade(const Registros& operador);
    void gravarOperador(bool inclusao, const QString& nome);
    void descarregar();

    Estado& estado_;
    Plataforma& plataforma_;

    CaixaTexto nome_, codigo_, confirmacao_;
    std::optional<Caixa> foco_;
    bool codigoMascarado_ = false;
    QString acessoCarregado_;  // the stored hash of the operator last loaded

    QStringList operadores_;
    int selecionado_ = -1;
    std::vector<Entidade> entidades_;
    CaixasDireitos direitos_;
    bool excluirHabilitado_ = false;
    bool descarregado_ = false;
    std::function<void()> aoDescarregar_;
};

}  // namespace painel
