#pragma once

#include "data/banco_dados.h"
#include "platform/plataforma.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace painel {

class Plataforma;
struct Estado;

// The program's entry procedure: fills the shared state, repairs and upgrades the databases and
// shows the main menu. Returns when the program should end.
class Inicio {
public:
    Inicio(Estado& estado, Plataforma& plataforma);

    // Conversions of the subsystems above this one (stored codes, say), run once the operations
    // database and its record sets are open; each is guarded like any step.
    std::vector<std::function<void()>> aposAbrirOperacoes;
    // Runs between a failed open of a table that steps 15 and 16 restore and its copy from the
    // template: where a test makes another workstation restore the same table at that moment.
    std::function<void()> antesDeRestaurar;

    void executar();

private:
    void executarPasso(int numero);
    void restaurarERepetir(int numero);
    void tratarFalha(int numero, int erro);
    void encerrarComAviso(const QString& texto);

    void nomeDoComputador();
    void caminhoBase();
    void pastaLocal();
    void pastasEmergenciaETransporte();
    void configuracaoPresente();
    void lerPastaEscola();
    void registroDaEscola();
    void logDeErros();
    void bancoOperacoes();
    BancoDados& operacoes();
    void atualizacaoID();
    void parametrosAvancados();
    void modoDeCores();
    // Forms shown by the start-up (the menu, the school configuration) wait for locks as any window
    // does and show the ordinary cursor.
    void liberarEspera();

    Estado& estado_;
    Plataforma& plataforma_;
    std::optional<BancoDados> bancoEscola_;
    Registros empresa_;
    std::optional<Ampulheta> ampulheta_;
    std::optional<LimiteEsperaBloqueios> limiteEspera_;
    bool fim_ = false;
};

}  // namespace painel
