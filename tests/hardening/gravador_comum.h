#pragma once

// The files painel-gravador-falhas writes and what each may hold, shared with the test that
// checks them.

#include <QString>
#include <QStringList>

namespace painel::falhas {

inline const QString NomeIni = QStringLiteral("GRANDE.INI");
inline const QString SecaoIni = QStringLiteral("Dados");
inline const QString ChaveIni = QStringLiteral("valor");
inline constexpr int ValorIniTamanho = 200;
// Lines around the key, so that a write of the file takes a while.
inline constexpr int LinhasIni = 4000;

inline const QString NomeRegistro = QStringLiteral("REGISTRO.DAD");
inline constexpr int LarguraRegistro = 256 * 1024;

inline const QString NomeLinhas = QStringLiteral("LINHAS.TXT");
inline constexpr int QuantidadeLinhas = 4000;
inline constexpr int LarguraLinha = 60;

inline const QString NomeLog = QStringLiteral("erros.txt");
inline QString linhaDeLog(int vez) {
    return QStringLiteral("%1 linha de erro registrada pela gravação número %1").arg(vez, 8, 10, QLatin1Char('0'));
}

}  // namespace painel::falhas
