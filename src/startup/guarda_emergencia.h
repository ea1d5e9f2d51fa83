#pragma once

#include <QDateTime>
#include <QString>

namespace painel {

// Where one run that takes an installation's files out of use (an import, a move onto a server)
// keeps the originals: ELOVIA\EMERGENCIA\<TIPO>-<yyyyMMdd-HHmmss>\ below CaminhoBase, then each
// file's path below CaminhoBase. The run's own folder is private (the originals hold the
// operators' codes); ELOVIA and EMERGENCIA above it are every workstation's, as the start-up makes
// them. No folder on the way is ever reached through a link.
class GuardaEmergencia {
public:
    GuardaEmergencia(QString caminhoBase, const QString& tipo, const QDateTime& agora);

    const QString& pasta() const { return pasta_; }  // logical, ending in a backslash
    // Where the file at `logico` goes.
    QString destino(const QString& logico) const;
    // Moves the file there, its folders made first; empty when done, or why not (and then it stayed
    // where it was).
    QString guardar(const QString& logico) const;

private:
    QString criarPastas(const QString& pasta) const;

    QString base_;
    QString pasta_;
};

}  // namespace painel
