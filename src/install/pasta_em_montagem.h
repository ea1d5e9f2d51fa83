#pragma once

#include "install/falha_instalacao.h"
#include "platform/erro.h"

#include <QString>
#include <exception>

namespace painel::instalacao {

// The ELOVIA3 folder while it is being built under a provisional name. Paths are given relative to
// ELOVIA3 with '/'; a failing step is reported with the file's final path, which is what the person
// running the tool knows.
class PastaEmMontagem {
public:
    PastaEmMontagem(QString provisoria, QString definitiva);

    QString host(const QString& relativo) const;
    // The same file as the platform and database layers address it.
    QString logico(const QString& relativo) const;
    QString definitiva(const QString& relativo) const;

    void criarPasta(const QString& relativo) const;
    // Copies a built program from `pastaProgramas` under the name `relativo`, keeping it runnable.
    void copiarPrograma(const QString& pastaProgramas, const QString& programa, const QString& relativo) const;

    // Runs the step that makes `relativo`; any failure becomes a FalhaInstalacao naming it.
    template <class Passo>
    void criar(const QString& relativo, Passo&& passo) const {
        try {
            passo();
        } catch (const FalhaInstalacao&) {
            throw;
        } catch (const Erro& e) {
            throw falha(relativo, QStringLiteral("%1 - %2").arg(e.numero()).arg(e.descricao()));
        } catch (const std::exception& e) {
            throw falha(relativo, QString::fromStdString(e.what()));
        }
    }

private:
    FalhaInstalacao falha(const QString& relativo, const QString& motivo) const;

    QString provisoria_;
    QString definitiva_;
};

}  // namespace painel::instalacao
