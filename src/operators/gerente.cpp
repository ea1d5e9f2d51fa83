#include "operators/gerente.h"

#include "access/chave_codigos.h"
#include "access/resumo.h"
#include "operators/ajuste_banco.h"
#include "data/banco_dados.h"
#include "operators/edicao_registro.h"
#include "platform/plataforma.h"
#include "platform/texto.h"
#include "startup/estado.h"
#include "startup/passos.h"

namespace painel {

namespace {

const QString Titulo = QStringLiteral("Corvana Sistemas");
const QString CampoNome = QStringLiteral("OPERADOR");
const QString CampoCodigo = QStringLiteral("ACESSO");
const QString CampoEntidade = QStringLiteral("ALTERAR20");
const QString ConsultaEntidades = QStringLiteral("SELECT ENTIDADES.* FROM ENTIDADES ORDER BY SEQUENCIA");
constexpr int TentativasAoDescarregar = 3;
// The rights fields that a load finds without a value are set to "0", up to this slot number.
constexpr int UltimoCampoDeDireito = 20;

const QString SenhaIncorreta =
    QStringLiteral("ATENÇÃO, A SUA SENHA ESTÁ DIGITADA INCORRETAMENTE, REDIGITE-A NOVAMENTE");

// What the manager says when the database refuses a save or a delete.
struct TextosRecusa {
    QString jaExcluido;  // the record was deleted by another workstation
    QString acao;
    QString nadaFeito;
};
const TextosRecusa RecusaGravacao{QStringLiteral("ESTE OPERADOR FOI EXCLUÍDO EM OUTRO COMPUTADOR. NADA FOI GRAVADO."),
                                  QStringLiteral("GRAVAÇÃO"), QStringLiteral("NADA FOI GRAVADO.")};
const TextosRecusa RecusaExclusao{QStringLiteral("ESTE OPERADOR JÁ FOI EXCLUÍDO EM OUTRO COMPUTADOR."),
                                  QStringLiteral("EXCLUSÃO"), QStringLiteral("NADA FOI EXCLUÍDO.")};

void mostrarRecusa(Plataforma& plataforma, const Erro& erro, const TextosRecusa& textos) {
    const QString texto = erro.numero() == erros::RegistroExcluido
                              ? textos.jaExcluido
                              : QStringLiteral("O BANCO DE DADOS RECUSOU A %1: %2 - %3 %4")
                                    .arg(textos.acao)
                                    .arg(erro.numero())
                                    .arg(erro.descricao(), textos.nadaFeito);
    plataforma.mensagem(texto, Titulo, Icone::Critico);
}

bool soBrancos(const QString& texto) { return texto::aparar(texto).isEmpty(); }

BancoDados& operacoes(Estado& estado) {
    if (!estado.BancoOperacoes)
        throw Erro(erros::ObjetoNaoDefinido, QStringLiteral("Banco de operações não aberto."));
    return *estado.BancoOperacoes;
}

// A failure of one field's write leaves the others to be tried.
void zerarCamposSemValor(Registros& operador) {
    for (int n = 1; n <= UltimoCampoDeDireito; ++n) {
        for (const QString& prefixo : {QStringLiteral("PROGRAMA"), QStringLiteral("ALTERAR")}) {
            const QString nome = prefixo + QString::number(n);
            passo([&] {
                if (!operador.temCampo(nome) || !operador.campo(nome).nulo())
                    return;
                EdicaoRegistro edicao(operador, EdicaoRegistro::Modo::Editar);
                operador.definir(nome, Valor(QStringLiteral("0")));
                edicao.atualizar();
            });
        }
    }
}

}  // namespace

const QString Gerente::Mascara = QStringLiteral("********");

Gerente::Gerente(Estado& estado, Plataforma& plataforma) : estado_(estado), plataforma_(plataforma) {}

const Gerente::CaixaTexto& Gerente::caixa(Caixa c) const {
    switch (c) {
    case Caixa::Nome: return nome_;
    case Caixa::Codigo: return codigo_;
    case Caixa::Confirmacao: break;
    }
    return confirmacao_;
}

Gerente::CaixaTexto& Gerente::caixaMutavel(Caixa c) { return const_cast<CaixaTexto&>(caixa(c)); }

void Gerente::ativar() {
    estado_.ModoInclusao = 1;
    listarOperadores();
}

void Gerente::digitar(Caixa c, const QString& texto) {
    caixaMutavel(c).texto = texto;
    if (c == Caixa::Codigo)
        codigoMascarado_ = false;
}

void Gerente::esvaziarCodigos() {
    codigo_.texto.clear();
    confirmacao_.texto.clear();
    codigoMascarado_ = false;
}

// Focus moved by the window's own rules: the box that had it loses it first.
void Gerente::focar(Caixa c) {
    if (foco_ == c)
        return;
    if (foco_) {
        sair(*foco_);
        if (foco_)
            return;  // leaving the box moved the focus itself
    }
    entrar(c);
}

// A box entered while another one holds the focus is ignored: a rule of the box that was left
// has already placed the focus there.
void Gerente::entrar(Caixa c) { receberFoco(c, true); }

void Gerente::receberFoco(Caixa c, bool esvaziarAoEntrar) {
    if (foco_)
        return;
    foco_ = c;
    switch (c) {
    case Caixa::Nome:
        // A stored name cannot be edited: in change mode the box refuses the focus, which passes
        // on to the next box. The code box keeps the loaded code then: nobody chose to retype it.
        nome_.habilitada = estado_.ModoInclusao == 1;
        if (!nome_.habilitada) {
            foco_.reset();
            receberFoco(Caixa::Codigo, false);
            return;
        }
        nome_.amarela = true;
        return;
    case Caixa::Codigo:
        if (esvaziarAoEntrar) {
            codigo_.texto.clear();
            codigoMascarado_ = false;
        }
        if (soBrancos(nome_.texto) && nome_.habilitada) {
            focar(Caixa::Nome);
            return;
        }
        codigo_.amarela = true;
        return;
    case Caixa::Confirmacao:
        confirmacao_.texto.clear();
        if (soBrancos(codigo_.texto)) {
            focar(Caixa::Codigo);
            return;
        }
        confirmacao_.amarela = true;
        return;
    }
}

void Gerente::sair(Caixa c) {
    caixaMutavel(c).amarela = false;
    if (foco_ == c)
        foco_.reset();
    if (c != Caixa::Confirmacao || soBrancos(nome_.texto) || soBrancos(codigo_.texto) ||
        soBrancos(confirmacao_.texto))
        return;
    if (!confirmacaoConfere())
        senhaIncorreta();
}

// Against the mask, the confirmation must be the stored code, checked as the login checks it. The
// blanks around a confirmation are no part of it; a code stored with blanks of its own still
// confirms when typed as it was stored.
bool Gerente::confirmacaoConfere() const {
    if (codigoMascarado_) {
        const QString aparada = texto::aparar(confirmacao_.texto);
        return resumo::confere(acessoCarregado_, aparada) ||
               (aparada != confirmacao_.texto && resumo::confere(acessoCarregado_, confirmacao_.texto));
    }
    return texto::aparar(codigo_.texto) == texto::aparar(confirmacao_.texto);
}

void Gerente::senhaIncorreta() {
    plataforma_.mensagem(SenhaIncorreta, Titulo, Icone::Nenhum);
    esvaziarCodigos();
    focar(Caixa::Codigo);
}

void Gerente::listarOperadores() {
    listarEntidades();
    passo([&] {
        Registros& tabela = estado_.TabelaOperadores;
        if (tabela.quantidade() > 0)
            tabela.moverPrimeiro();
        operadores_.clear();
        selecionado_ = -1;
        for (; !tabela.eof(); tabela.moverProximo()) {
            // A row that another workstation deleted is no longer listed.
            passo([&] { operadores_ << tabela.campo(CampoNome).texto(); });
        }
    });
    direitos_.limparAoCarregar();
}

void Gerente::listarEntidades() {
    passo([&] {
        Registros entidades = operacoes(estado_).abrirRegistros(ConsultaEntidades);
        std::vector<Entidade> lista;
        if (entidades.quantidade() > 0)
            entidades.moverPrimeiro();
        for (; !entidades.eof(); entidades.moverProximo())
            lista.push_back({entidades.campo(QStringLiteral("NOMES")).texto(), false});
        estado_.TabelaEntidades = std::move(entidades);
        entidades_ = std::move(lista);
    });
}

// Walks the shared record set from its first record; the operator found stays current. Both
// names are compared without their blanks: an entry lists a stored name as it is, blanks and all,
// and must still find its record.
bool Gerente::localizarOperador(const QString& entrada) {
    const QString nome = texto::aparar(entrada);
    Registros& tabela = estado_.TabelaOperadores;
    if (tabela.quantidade() > 0)
        tabela.moverPrimeiro();
    for (; !tabela.eof(); tabela.moverProximo()) {
        bool igual = false;
        passo([&] { igual = texto::aparar(tabela.campo(CampoNome).texto()) == nome; });
        if (igual)
            return true;
    }
    return false;
}

void Gerente::selecionarOperador(int indice) {
    if (indice < 0 || indice >= operadores_.size())
        return;
    selecionado_ = indice;
    excluirHabilitado_ = true;
    estado_.ModoInclusao = 0;

    bool encontrado = false;
    passo([&] { encontrado = localizarOperador(operadores_.at(indice)); });
    if (!encontrado)
        return;
    Registros& operador = estado_.TabelaOperadores;
    passo([&] { nome_.texto = operador.campo(CampoNome).texto(); });
    passo([&] {
        acessoCarregado_ = operador.campo(CampoCodigo).texto();
        codigoMascarado_ = !acessoCarregado_.isEmpty();
        codigo_.texto = confirmacao_.texto = codigoMascarado_ ? Mascara : QString();
    });
    carregarDireitos(operador);
}

void Gerente::carregarDireitos(Registros& operador) {
    direitos_.limparAoCarregar();
    zerarCamposSemValor(operador);
    direitos_.carregar(operador);
    passo([&] { carregarEntidade(operador); });
}

void Gerente::carregarEntidade(const Registros& operador) {
    if (entidades_.size() < 2)
        return;
    const Valor entidade = operador.campo(CampoEntidade);
    for (Entidade& e : entidades_)
        e.marcada = !entidade.nulo() && e.nome == entidade.texto();
}

void Gerente::marcarDireito(int slot, int elemento, bool marcada) { direitos_.marcar(slot, elemento, marcada); }

void Gerente::marcarEntidade(int indice, bool marcada) {
    if (indice >= 0 && size_t(indice) < entidades_.size())
        entidades_[size_t(indice)].marcada = marcada;
}

void Gerente::marcarTudo() { direitos_.marcarTodas(); }

void Gerente::desmarcarTudo() { direitos_.desmarcarTodas(); }

void Gerente::configuracaoAvancada(const std::function<void(bool)>& mostrarAviso) {
    ajuste_banco::ajustar(estado_, plataforma_, mostrarAviso);
    plataforma_.mostrarModal(QStringLiteral("CONFIG2"));
    ativar();
}

void Gerente::novoOperador() {
    estado_.ModoInclusao = 0;
    selecionado_ = -1;
    nome_.texto.clear();
    esvaziarCodigos();
    direitos_.limparNovoOperador();
    estado_.ModoInclusao = 1;
    nome_.habilitada = true;
    focar(Caixa::Nome);
}

void Gerente::sairDoPrograma() {
    estado_.ModoInclusao = 0;
    plataforma_.encerrar();
}

void Gerente::excluirOperador() {
    estado_.ModoInclusao = 0;
    // With no entry selected there is no name to look for, and nothing is asked.
    const bool haSelecao = selecionado_ >= 0 && selecionado_ < operadores_.size();
    bool encontrado = false;
    if (haSelecao)
        passo([&] { encontrado = localizarOperador(operadores_.at(selecionado_)); });
    if (encontrado) {
        const QString nome = operadores_.at(selecionado_);
        const Resposta resposta =
            plataforma_.mensagem(QStringLiteral("DESEJA EXCLUIR ") + nome + QStringLiteral(" DA LISTA DE OPERADORES?"),
                                 Titulo, Icone::Critico, Botoes::SimNao, Resposta::Nao);
        bool excluido = false;
        if (resposta == Resposta::Sim) {
            try {
                estado_.TabelaOperadores.excluir();
                excluido = true;
            } catch (const Erro& erro) {
                mostrarRecusa(plataforma_, erro, RecusaExclusao);
                // The list and the boxes follow the file: an operator that another workstation
                // deleted or replaced leaves them; one that is still there stays loaded.
                passo([&] { excluido = !localizarOperador(nome); });
            }
        }
        if (excluido) {
            operadores_.removeAt(selecionado_);
            selecionado_ = -1;
            nome_.texto.clear();
            esvaziarCodigos();
        }
    }
    excluirHabilitado_ = false;
}

void Gerente::gravar() {
    const QString nome = texto::aparar(nome_.texto);
    if (nome.isEmpty()) {
        focar(Caixa::Nome);
        return;
    }
    const bool inclusao = estado_.ModoInclusao == 1;
    // "Excluir operador" leaves change mode behind with no operator loaded; the current record is
    // then whichever the last walk left, and must not take this name and code.
    if (!inclusao && selecionado_ < 0) {
        plataforma_.mensagem(QStringLiteral("NENHUM OPERADOR SELECIONADO PARA ALTERAR. NADA FOI GRAVADO."), Titulo,
                             Icone::Critico);
        return;
    }
    if (inclusao) {
        for (const QString& existente : std::as_const(operadores_)) {
            if (texto::aparar(existente) == nome) {
                plataforma_.mensagem(QStringLiteral("ESTE NOME JÁ EXISTE, USE OUTRO"), Titulo, Icone::Nenhum);
                focar(Caixa::Nome);
                return;
            }
        }
    }
    // A new code replaces the stored one only once it is confirmed, whichever way the save was
    // reached.
    if (!inclusao && !codigoMascarado_ && !soBrancos(codigo_.texto) && !confirmacaoConfere()) {
        senhaIncorreta();
        return;
    }
    try {
        gravarOperador(inclusao, nome);
    } catch (const Erro& erro) {
        mostrarRecusa(plataforma_, erro, RecusaGravacao);
        return;
    }
    descarregar();
    plataforma_.mostrarModal(QStringLiteral("Gerente"));
}

// The whole record is written in one transaction: either every field or none.
void Gerente::gravarOperador(bool inclusao, const QString& nome) {
    BancoDados& banco = operacoes(estado_);
    QString acesso = inclusao ? QStringLiteral("") : acessoCarregado_;
    if (!codigoMascarado_ && !soBrancos(codigo_.texto))
        acesso = ChaveCodigos::lerOuCriar(banco).resumir(codigo_.texto);

    Registros& operador = estado_.TabelaOperadores;
    Transacao transacao(banco);
    EdicaoRegistro edicao(operador, inclusao ? EdicaoRegistro::Modo::Adicionar : EdicaoRegistro::Modo::Editar);
    operador.definir(CampoNome, Valor(nome));
    operador.definir(CampoCodigo, Valor(acesso));
    direitos_.gravar(operador);
    if (entidades_.size() > 1) {
        for (auto e = entidades_.rbegin(); e != entidades_.rend(); ++e) {
            if (e->marcada) {
                operador.definir(CampoEntidade, Valor(e->nome));
                break;
            }
        }
    }
    edicao.atualizar();
    transacao.confirmar();
}

void Gerente::descarregar() {
    estado_.TentativasAcesso = TentativasAoDescarregar;
    descarregado_ = true;
    if (aoDescarregar_)
        aoDescarregar_();
}

}  // namespace painel
