#pragma once

#include "data/servidor.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace painel::backup {

// The databases a restore puts back into the installation's server. Each is loaded into a new
// database at a provisional path and checked value by value against the file it came from; then
// all of them take their places in one step, the databases they replace kept under a name of
// their own (the path and ".RESTAURACAO-<date-time>", as the emergency folder of replaced files is
// named; a shorter mark where a schema's 63 bytes would not hold it, never a shorter path: see
// marcas_restauracao.h). A
// database the server lacks is simply created. What was loaded and never put in place is dropped
// when this goes away. Failures raise Erro.
class CargaNoServidor {
public:
    CargaNoServidor(ServidorDaInstalacao servidor, QDateTime agora);
    ~CargaNoServidor();
    CargaNoServidor(const CargaNoServidor&) = delete;
    CargaNoServidor& operator=(const CargaNoServidor&) = delete;

    // Whether the database file `logico` is one the server keeps (below the installation's base).
    bool guarda(const QString& logico) const;
    // Loads the database file at `arquivoHost` as the new content of `logico`.
    void carregar(const QString& logico, const QString& arquivoHost);
    // Every loaded database in its place at once.
    void trocar();
    // Puts back what `trocar` replaced, all at once: the replaced databases in their places, the
    // restored ones dropped.
    void desfazer();
    // Where each replaced database was kept.
    const QStringList& guardados() const { return guardados_; }

private:
    struct Carregado {
        QString logico;
        QString provisorio;
        QString guardado;  // empty when the server had no database there
    };
    QString nomeLivre(const QString& logico, const QStringList& marcas) const;

    ServidorDaInstalacao servidor_;
    QDateTime agora_;
    QStringList existentes_;  // the server's databases, by their schemas
    std::vector<Carregado> carregados_;
    QStringList guardados_;
    bool trocados_ = false;
};

}  // namespace painel::backup
