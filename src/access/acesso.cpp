#include "access/acesso.h"

#include "access/auditoria.h"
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

#include <algorithm>

namespace painel {

namespace {

const QString Titulo = QStringLiteral("Corvana Sistemas");
const QString LegendaInicial = QStringLiteral("Código de Acesso");
constexpr int LimiteTentativas = 3;
// Guessing is slowed: the attempt after IncorretosSemEspera wrong codes in a row waits the first
// wait, and each further one twice the one before, up to the longest.
constexpr qint64 PrimeiraEsperaSegundos = 2;
constexpr qint64 MaiorEsperaSegundos = 60;

qint64 esperaSegundos(int incorretos) {
    if (incorretos < auditoria::IncorretosSemEspera)
        return 0;
    qint64 espera = PrimeiraEsperaSegundos;
    for (int i = auditoria::IncorretosSemEspera; i < incorretos && espera < MaiorEsperaSegundos; ++i)
        espera *= 2;
    return std::min(espera, MaiorEsperaSegundos);
}

}  // namespace

Acesso::Acesso(Estado& estado, Plataforma& plataforma)
    : estado_(estado), plataforma_(plataforma), legenda_(LegendaInicial) {}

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
    if (!esperaCumprida())
        return;
    if (manutencao::ehCodigoDesligar(digitado, estado_.Instalacao)) {
        auditoria::registrar(estado_, plataforma_.agora(), auditoria::Acao::Manutencao);
        manutencao::desligar(estado_, plataforma_);
        return;
    }
    if (manutencao::ehCodigoLigar(digitado, estado_.Instalacao)) {
        auditoria::registrar(estado_, plataforma_.agora(), auditoria::Acao::Manutencao);
        manutencao::ligar(estado_, plataforma_, digitado);
        return;
    }
    if (const auto pacote = transporte::pacotePedido(digitado, estado_.Instalacao)) {
        auditoria::registrar(estado_, plataforma_.agora(), auditoria::Acao::Transporte);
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
        auditoria::registrar(estado_, plataforma_.agora(), auditoria::Acao::Gerente);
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

bool Acesso::tique() { return liberacao_ && !contarEspera(plataforma_.agora()); }

bool Acesso::esperaCumprida() {
    const QDateTime agora = plataforma_.agora();
    if (!liberacao_) {
        const qint64 espera = esperaSegundos(auditoria::codigosIncorretosSeguidos(estado_, agora));
        if (espera == 0)
            return true;
        liberacao_ = agora.addSecs(espera);
    }
    if (contarEspera(agora))
        return false;
    liberacao_.reset();
    legenda_ = LegendaInicial;
    return true;
}

bool Acesso::contarEspera(const QDateTime& agora) {
    // A clock set back while the attempt waits must not make it wait longer than the longest wait.
    if (agora.secsTo(*liberacao_) > MaiorEsperaSegundos)
        liberacao_ = agora.addSecs(MaiorEsperaSegundos);
    const qint64 restanteMs = agora.msecsTo(*liberacao_);
    if (restanteMs <= 0)
        return false;
    const qint64 segundos = (restanteMs + 999) / 1000;
    legenda_ = QStringLiteral("Aguarde %1 segundos").arg(segundos);
    return true;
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
        auditoria::registrar(estado_, plataforma_.agora(), auditoria::Acao::SemPermissao, nomeOperador());
        plataforma_.mensagem(QStringLiteral("Você não tem acesso a este módulo!"), Titulo, Icone::Critico);
        fechado_ = true;
        return;
    }

    auditoria::registrar(estado_, plataforma_.agora(), auditoria::Acao::Entrada, nomeOperador());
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

// Empty when the operator's row cannot be read any more (deleted meanwhile by another workstation).
QString Acesso::nomeOperador() const {
    QString nome;
    passo([&] { nome = texto::aparar(estado_.TabelaOperadores.campo(QStringLiteral("OPERADOR")).texto()); });
    return nome;
}

void Acesso::codigoIncorreto() {
    auditoria::registrar(estado_, plataforma_.agora(), auditoria::Acao::CodigoIncorreto);
    plataforma_.mensagem(QStringLiteral("Código incorreto!"), Titulo, Icone::Exclamacao);
    if (++estado_.TentativasAcesso >= LimiteTentativas) {
        estado_.TentativasAcesso = 0;
        fechado_ = true;
    }
}

}  // namespace painel
