#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

namespace painel::servidor {

// painel-servidor's exit status: moved; failed with everything undone; refused before anything changed.
enum SaidaMudanca { Mudado = 0, Falhou = 1, Recusado = 2 };

struct ResultadoMudanca {
    SaidaMudanca saida = Mudado;
    QString motivo;  // why not moved, ending in what became of the installation
};

struct PedidoMudanca {
    QString pasta;  // the installation's ELOVIA3: a logical path (C:\ELOVIA3) or a host folder
    QString uri;    // the server, for the move onto it
    QDateTime agora = QDateTime::currentDateTime();
    std::function<void(const QString&)> informar;  // a line of progress or of the report
};

// Copies every database file below ELOVIA3 into a schema of the server, each checked value by
// value, and only then names the server in PAINEL.INI and moves the files into the emergency folder
// (ELOVIA\EMERGENCIA\SERVIDOR-<data-hora>\ + their path below CaminhoBase). Refused when the
// server is out of reach or already keeps one of them; a failure drops every schema it made.
// Holds ELOVIA3's lock throughout.
ResultadoMudanca mudarParaServidor(const PedidoMudanca& pedido);
// The way back: every database the server keeps becomes a file at its path again (none may be
// there), each checked value by value, then PAINEL.INI names no server. The server's schemas stay.
ResultadoMudanca mudarParaArquivos(const PedidoMudanca& pedido);

}  // namespace painel::servidor
