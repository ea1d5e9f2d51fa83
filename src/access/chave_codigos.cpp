/*
 * Keeps the installation's salt and hashing cost in the single row of SEGURANCA and hashes typed
 * codes with them. ler checks the stored row and builds the key, throwing when any value is
 * outside the bounds below. lerOuCriar adds first-use creation and tolerates a creator on another
 * workstation. resumir and fez both pass the stored salt and cost to resumo, so every hash and
 * header comes from the same pair.
 */
#include "access/chave_codigos.h"

#include "data/banco_dados.h"
#include "platform/erro.h"
#include "platform/numeros.h"

#include <sodium.h>

namespace painel {

namespace {

const QString Tabela = QStringLiteral("SEGURANCA");
const QString CampoSal = QStringLiteral("SAL");
const QString CampoPassagens = QStringLiteral("PASSAGENS");
const QString CampoMemoria = QStringLiteral("MEMORIA_KIB");
// Far above the cost the installation writes (2 passes, 64 MiB), far below one that would hang.
constexpr int PassagensMaximas = 64;
// 4 × 1024 × 1024 KiB, that is 4 GiB.
constexpr int MemoriaMaximaKiB = 4 * 1024 * 1024;

// The salt travels as base64 text of up to 64 characters; passes and memory are stored as long
// integers.
DefinicaoTabela definicao() {
    return {Tabela, false,
            {{CampoSal, TipoCampo::Texto, 64},
             {CampoPassagens, TipoCampo::Longo, 4},
             {CampoMemoria, TipoCampo::Longo, 4}}};
}

// The table and its row are made together. transacao.confirmar is reached only when both steps
// succeeded; an Erro thrown earlier skips it.
void criar(BancoDados& operacoes) {
    const resumo::Custo custo = resumo::custoPadrao();
    Transacao transacao(operacoes);
    operacoes.criarTabela(definicao());
    operacoes.executar(QStringLiteral("INSERT INTO SEGURANCA (SAL, PASSAGENS, MEMORIA_KIB) VALUES (?, ?, ?)"),
                       {Valor(resumo::paraBase64(resumo::salAleatorio())),
                        Valor(qint64(custo.passagens)), Valor(qint64(custo.memoriaKiB))});
    transacao.confirmar();
}

}  // namespace

ChaveCodigos::ChaveCodigos(QByteArray sal, resumo::Custo custo) : sal_(std::move(sal)), custo_(custo) {}

std::optional<ChaveCodigos> ChaveCodigos::ler(BancoDados& operacoes) {
    if (!operacoes.existeTabela(Tabela))
        return std::nullopt;
    Registros linha = operacoes.abrirRegistros(Tabela);
    if (linha.eof())
        return std::nullopt;
    const QByteArray sal = resumo::deBase64(linha.campo(CampoSal).texto());
    const int passagens = inteiroLimitado(linha.campo(CampoPassagens).numero());
    const int memoriaKiB = inteiroLimitado(linha.campo(CampoMemoria).numero());
    // The derivation reads exactly crypto_pwhash_SALTBYTES of salt, whatever the stored length; a
    // cost outside what a workstation can pay would hang every login.
    if (sal.size() != crypto_pwhash_SALTBYTES || passagens < int(crypto_pwhash_OPSLIMIT_MIN) ||
        passagens > PassagensMaximas || memoriaKiB < int(crypto_pwhash_MEMLIMIT_MIN / 1024) ||
        memoriaKiB > MemoriaMaximaKiB)
        throw Erro(erros::TiposIncompativeis, QStringLiteral("Chave de códigos inválida em SEGURANCA"));
    // Both values were just checked to be at least the libsodium minimums, so the casts to
    // unsigned never see a negative.
    return ChaveCodigos(sal, resumo::Custo{static_cast<unsigned long long>(passagens),
                                           static_cast<unsigned long long>(memoriaKiB)});
}

ChaveCodigos ChaveCodigos::lerOuCriar(BancoDados& operacoes) {
    if (auto chave = ler(operacoes))
        return *chave;
    try {
        // Any Erro from creating the table is rethrown only when the table is still absent
        // afterwards.
        criar(operacoes);
    } catch (const Erro&) {
        // Another workstation may have created it at the same moment: theirs is the key.
        if (!operacoes.existeTabela(Tabela))
            throw;
    }
    // The second read takes whichever row now exists, ours or the other workstation's.
    if (auto chave = ler(operacoes))
        return *chave;
    // Reached when the table exists but holds no row.
    throw Erro(erros::SemRegistroAtual, QStringLiteral("Tabela SEGURANCA sem chave de códigos"));
}

QString ChaveCodigos::resumir(const QString& codigo) const {
    // ultimoTexto_ starts empty, so without the isEmpty test an empty code would return the empty
    // cached hash instead of a derivation.
    if (ultimoResumo_.isEmpty() || ultimoTexto_ != codigo) {
        ultimoResumo_ = resumo::resumir(codigo, sal_, custo_);
        ultimoTexto_ = codigo;
    }
    return ultimoResumo_;
}

bool ChaveCodigos::fez(const QString& armazenado) const {
    // Only the headers are compared, which carry the salt and cost; the hash part itself is not
    // checked.
    return resumo::cabecalhoDe(armazenado) == resumo::cabecalho(sal_, custo_);
}

}  // namespace painel
