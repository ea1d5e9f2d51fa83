#pragma once

#include <QString>
#include <stdexcept>

namespace painel {

// The one failure type of the program. Numbers are those of the old runtime and database engine,
// because the rules of the system react to them (76 creates the local folder again, 3078 restores
// a table from the template, ...).
class Erro : public std::runtime_error {
public:
    Erro(int numero, const QString& descricao);

    int numero() const noexcept { return numero_; }
    const QString& descricao() const noexcept { return descricao_; }

private:
    int numero_;
    QString descricao_;
};

namespace erros {
// Runtime
inline constexpr int IndiceForaDoIntervalo = 9;
inline constexpr int TiposIncompativeis = 13;
inline constexpr int NomeArquivoIncorreto = 52;
inline constexpr int DiscoCheio = 61;
inline constexpr int ArquivoNaoEncontrado = 53;
inline constexpr int ArquivoJaExiste = 58;
inline constexpr int PermissaoNegada = 70;
inline constexpr int ErroAcessoCaminho = 75;
inline constexpr int CaminhoNaoEncontrado = 76;
inline constexpr int ObjetoNaoDefinido = 91;
// Database engine
inline constexpr int SemRegistroAtual = 3021;
inline constexpr int ArquivoBancoNaoEncontrado = 3024;
inline constexpr int BancoSomenteLeitura = 3027;
inline constexpr int BancoNaoAbre = 3051;
inline constexpr int TabelaNaoEncontrada = 3078;
inline constexpr int UpdateSemEdit = 3020;
inline constexpr int CampoJaExiste = 3191;
inline constexpr int BancoBloqueado = 3218;
inline constexpr int OperacaoNaoSuportada = 3251;
inline constexpr int TipoCampoInvalido = 3259;
inline constexpr int CampoNaoEncontrado = 3265;
inline constexpr int TextoVazioRecusado = 3315;
inline constexpr int FormatoNaoReconhecido = 3343;
inline constexpr int ErroSql = 3000;
inline constexpr int TabelaJaExiste = 3010;
inline constexpr int RegistroExcluido = 3167;
inline constexpr int DadosAlterados = 3197;
inline constexpr int ObjetoInvalido = 3420;
inline constexpr int ConversaoDeTipo = 3421;
inline constexpr int ServidorInacessivel = 3151;
inline constexpr int NomeInvalido = 3125;
}  // namespace erros

}  // namespace painel
