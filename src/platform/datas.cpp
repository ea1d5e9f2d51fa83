/*
 * Formats dates with fixed patterns and a table of Portuguese weekday names, so the result does
 * not depend on the host locale.
 */
#include "platform/datas.h"

#include <array>

namespace painel::datas {

QString dataGeral(const QDateTime& momento) {
    if (!momento.isValid())
        return {};
    // Milliseconds are ignored, both in the midnight test and in the output: 00:00:00.500 prints
    // the date alone, and 19:15:02.900 prints "19:15:02".
    const QTime hora = momento.time();
    // The old general date left out a time of exactly midnight.
    if (hora.hour() == 0 && hora.minute() == 0 && hora.second() == 0)
        return dataCurta(momento.date());
    return dataCurta(momento.date()) + u' ' + hora.toString(QStringLiteral("HH:mm:ss"));
}

QString dataCurta(const QDate& data) { return data.toString(QStringLiteral("dd/MM/yyyy")); }

QString nomeDiaSemana(const QDate& data) {
    static const std::array<QString, 7> nomes = {
        QStringLiteral("segunda-feira"), QStringLiteral("terça-feira"), QStringLiteral("quarta-feira"),
        QStringLiteral("quinta-feira"),  QStringLiteral("sexta-feira"), QStringLiteral("sábado"),
        QStringLiteral("domingo")};
    if (!data.isValid())
        return {};
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so Monday lands on index 0; the validity check
    // keeps the index in range.
    return nomes[static_cast<std::size_t>(data.dayOfWeek() - 1)];
}

}  // namespace painel::datas
