/*
 * Finds by trial the amount by which the old suite raised each cp1252 code of the EMPRESA texts,
 * and stores those texts again in this system's form. deslocamentoDoRegistro tests each amount
 * from 1 to 64 against every record through cabe, and accepts an amount only when exactly one
 * fits. regravarRegistro then takes the found amount off each non-null text and re-encodes it,
 * inside one transaction.
 */
#include "importer/registro_antigo.h"

#include "data/esquema.h"
#include "platform/texto.h"
#include "startup/registro_escola.h"

namespace painel::importacao {

namespace {

const QString TabelaRegistro = QStringLiteral("EMPRESA");

bool imprimivel(const QString& texto) {
    for (const QChar c : texto) {
        const int codigo = texto::codigoCp1252(c);
        // A text holding a cp1252 control code (below 32, or 127) rejects the amount.
        if (codigo < 32 || codigo == 127)
            return false;
    }
    return true;
}

QString semDeslocamento(const Valor& guardado, int deslocamento) {
    return deslocarCodigos(texto::aparar(guardado.texto()), -deslocamento);
}

bool cabe(Registros& registro, const DefinicaoTabela& definicao, const QStringList& pastas, int deslocamento) {
    bool primeira = true;
    // moverPrimeiro rewinds on each call, so one Registros serves every amount tried.
    for (registro.moverPrimeiro(); !registro.eof(); registro.moverProximo(), primeira = false) {
        for (int i = 0; i < int(definicao.campos.size()); ++i) {
            if (!campoDeTexto(definicao.campos[size_t(i)].tipo))
                continue;
            const QString texto = semDeslocamento(registro.campo(i), deslocamento);
            if (!imprimivel(texto))
                return false;
            // Only the first record's field 14 must name a folder; later records need only
            // printable texts.
            if (primeira && i == CampoPastaDaEscola && !pastas.contains(texto::aparar(texto), Qt::CaseInsensitive))
                return false;
        }
    }
    // If primeira is still true, no record was read, so an empty table fits no amount.
    return !primeira;
}

}  // namespace

std::optional<int> deslocamentoDoRegistro(BancoDados& banco, const QStringList& pastas) {
    const DefinicaoTabela definicao = banco.tabela(TabelaRegistro);
    if (int(definicao.campos.size()) <= CampoPastaDaEscola || !campoDeTexto(definicao.campos[CampoPastaDaEscola].tipo))
        return std::nullopt;
    Registros registro = banco.abrirRegistros(TabelaRegistro);
    std::optional<int> encontrado;
    for (int deslocamento = 1; deslocamento <= MaiorDeslocamentoAntigo; ++deslocamento) {
        if (!cabe(registro, definicao, pastas, deslocamento))
            continue;
        if (encontrado)
            return std::nullopt;  // two amounts read alike: the data cannot tell
        encontrado = deslocamento;
    }
    return encontrado;
}

void regravarRegistro(BancoDados& banco, int antigo) {
    const DefinicaoTabela definicao = banco.tabela(TabelaRegistro);
    Transacao transacao(banco);
    Registros registro = banco.abrirRegistros(TabelaRegistro);
    for (; !registro.eof(); registro.moverProximo()) {
        registro.editar();
        for (int i = 0; i < int(definicao.campos.size()); ++i) {
            if (!campoDeTexto(definicao.campos[size_t(i)].tipo) || registro.campo(i).nulo())
                continue;
            // With antigo 3, a stored "D" (68) becomes "A" (65) before codificarEmpresa applies
            // this system's amount.
            const QString texto = codificarEmpresa(semDeslocamento(registro.campo(i), antigo));
            if (!texto.isEmpty())  // an empty or blank text was never shifted: it stays as stored
                registro.definir(i, Valor(texto));
        }
        registro.atualizar();
    }
    transacao.confirmar();
}

}  // namespace painel::importacao
