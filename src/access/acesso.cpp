#include "access/acesso.h"

#include "access/chave_codigos.h"
#include "access/manutencao.h"
#include "access/resumo.h"
#include "access/senha_master.h"
#include "access/transporte.h"
#include "platform/caminhos.h"
#include "platform/plataforma.h"
#include "platform/texto.h"
#include "startup/caminho_base.h"
#include "startup/estado.h"
#include "startup/passos.h"

namespace painel {

namespace {

const QString Titulo = QStringLiteral("Corvana Sistemas");
constexpr int LimiteTentativas = 3;

}  // namespace

Acesso::Acesso(Estado& estado, Plataforma& plataforma) : estado_(estado), plataforma_(plataforma) {}

void Acesso::ok(const QString& digitado) {
    // A press that reaches the form while a package is made would start a second one over the
    // same files.
    if (ocupado_)
        return;
    passo([&] { estado_.CaminhoBase = caminhoBaseAcesso(plataforma_.pastaPrograma()); });

    if (texto::aparar(digitado).isEmpty()) {
        fechado_ = true;
        return;
    }
    if (manutencao::ehCodigoDesligar(digitado, estado_.Instalacao)) {
        manutencao::desligar(estado_, plataforma_);
        return;
    }
    if (manutencao::ehCodigoLigar(digitado, estado_.Instalacao)) {
        manutencao::ligar(estado_, plataforma_, digitado);
        return;
    }
    if (const auto pacote = transporte::pacotePedido(digitado, estado_.Instalacao)) {
        transporte::empacotar(*pacote, estado_, plataforma_, [this] {
            ocupado_ = true;
            legenda_ = QStringLiteral("AGUARDE...");
            if (redesenhar)
                redesenhar();
        });
        return;
    }

    std::optional<ChaveCodigos> chave;
    passo([&] {
        if (estado_.BancoOperacoes)
            chave = ChaveCodigos::ler(*estado_.BancoOperacoes);
    });

    bool senhaMaster = false;
    passo([&] {
        senhaMaster = senha_master::confere(estado_.caminhoSenhaMaster(), digitado, chave ? &*chave : nullptr);
    });
    if (senhaMaster) {
        passo([&] { plataforma_.mostrarModal(QStringLiteral("Gerente")); });
        fechado_ = true;
        return;
    }

    bool encontrado = false;
    passo([&] { encontrado = chave && localizarOperador(digitado, *chave); });
    if (encontrado) {
        iniciarModulo();
        return;
    }
    codigoIncorreto();
}

void Acesso::sair() {
    estado_.TentativasAcesso = LimiteTentativas;
    fechado_ = true;
}

// The typed text, as typed, is hashed once with the installation's key and compared with every
// stored code in table order; the first equal record is the operator and stays current.
bool Acesso::localizarOperador(const QString& digitado, const ChaveCodigos& chave) {
    const QString resumoDigitado = chave.resumir(digitado);
    Registros& operadores = estado_.TabelaOperadores;
    if (operadores.quantidade() > 0)
        operadores.moverPrimeiro();
    for (; !operadores.eof(); operadores.moverProximo()) {
        // A row that another workstation deleted meanwhile is nobody's code: the search goes on.
        QString armazenado;
        passo([&] { armazenado = texto::aparar(operadores.campo(QStringLiteral("ACESSO")).texto()); });
        if (resumo::iguais(armazenado, resumoDigitado))
            return true;
    }
    return false;
}

void Acesso::iniciarModulo() {
    Registros& operador = estado_.TabelaOperadores;
    estado_.CampoPrograma = QStringLiteral("PROGRAMA") + estado_.NumeroPrograma;
    estado_.CampoAlterar = QStringLiteral("ALTERAR") + estado_.NumeroPrograma;

    bool permitido = false;
    passo([&] { permitido = operador.campo(estado_.CampoPrograma).texto() == QStringLiteral("1"); });
    if (!permitido) {
        plataforma_.mensagem(QStringLiteral("Você não tem acesso a este módulo!"), Titulo, Icone::Critico);
        fechado_ = true;
        return;
    }

    std::optional<QString> argumento;
    passo([&] { argumento = argumentoModulo(); });
    if (argumento) {
        const QString programa = estado_.CaminhoBase + QStringLiteral("ELOVIA3\\") + estado_.ProgramaEscolhido;
        passo([&] { plataforma_.iniciarProcesso(programa, *argumento, caminhos::pastaDe(programa)); });
    }
    plataforma_.encerrar();
}

// ID<OPERADOR>level[>>entity]. A field without a value (Null) gives an empty piece; a field missing
// from the table fails the whole line, and then nothing is started.
QString Acesso::argumentoModulo() const {
    const Registros& operador = estado_.TabelaOperadores;
    const QString nivel = estado_.NumeroPrograma == QStringLiteral("8")
                              ? QStringLiteral("1")
                              : texto::aparar(operador.campo(estado_.CampoAlterar).texto());
    QString argumento = texto::aparar(operador.campo(QStringLiteral("ID")).texto()) + QLatin1Char('<') +
                        texto::aparar(operador.campo(QStringLiteral("OPERADOR")).texto()) + QLatin1Char('>') +
                        nivel;
    QString entidade;
    passo([&] { entidade = texto::aparar(operador.campo(QStringLiteral("ALTERAR20")).texto()); });
    if (!entidade.isEmpty())
        argumento += QStringLiteral(">>") + entidade;
    return argumento;
}

void Acesso::codigoIncorreto() {
    plataforma_.mensagem(QStringLiteral("Código incorreto!"), Titulo, Icone::Exclamacao);
    if (++estado_.TentativasAcesso >= LimiteTentativas) {
        estado_.TentativasAcesso = 0;
        fechado_ = true;
    }
}

}  // namespace painel
