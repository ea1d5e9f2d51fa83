#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Dates as a Brazilian Portuguese system writes them, whatever the host locale.
namespace painel::datas {

QString dataGeral(const QDateTime& momento);  // "11/12/2024 19:15:02"; midnight gives the date only
QString dataCurta(const QDate& data);         // "11/12/2024"
QString nomeDiaSemana(const QDate& data);     // "quarta-feira"

}  // namespace painel::datas
