#pragma once

#include "data/banco_dados.h"
#include "platform/erro.h"

namespace painel {

// An Edit or AddNew on a record set that is cancelled unless it was written: a failed step must
// not leave the shared record set in edit mode, where reads return the unwritten values.
class EdicaoRegistro {
public:
    enum class Modo { Editar, Adicionar };

    EdicaoRegistro(Registros& registros, Modo modo) : registros_(registros) {
        if (modo == Modo::Editar)
            registros_.editar();
        else
            registros_.adicionarNovo();
    }
    ~EdicaoRegistro() {
        if (pendente_) {
            try {
                registros_.cancelarAtualizacao();
            } catch (const Erro&) {
                // Nothing is pending any more.
            }
        }
    }
    EdicaoRegistro(const EdicaoRegistro&) = delete;
    EdicaoRegistro& operator=(const EdicaoRegistro&) = delete;

    void atualizar() {
        registros_.atualizar();
        pendente_ = false;
    }

private:
    Registros& registros_;
    bool pendente_ = true;
};

}  // namespace painel
