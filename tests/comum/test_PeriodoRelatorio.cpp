/*
 * Checks that a report period is counted in calendar days with both ends included, so summer-time
 * changes and leap days do not shift the count. A period over 31 days is flagged, and the message
 * names both dates and the day count.
 */
#include <gtest/gtest.h>

#include "PeriodoRelatorio.h"

namespace {

TEST(PeriodoRelatorio, ContaDiasDoCalendario) {
    struct Caso {
        QDate inicio, fim;
        qint64 dias;
        bool excede;
    };
    // An end date before the start counts as zero days and is not flagged.
    const Caso casos[] = {
        {{2026, 1, 10}, {2026, 1, 10}, 1, false},
        {{2026, 1, 1}, {2026, 1, 31}, 31, false},
        {{2026, 1, 1}, {2026, 2, 1}, 32, true},
        {{2026, 10, 1}, {2026, 10, 31}, 31, false},  // Europe's autumn change inside
        {{2019, 2, 1}, {2019, 3, 3}, 31, false},     // São Paulo's end of summer time inside
        {{2024, 2, 1}, {2024, 3, 2}, 31, false},     // a leap February
        {{2025, 12, 15}, {2026, 1, 14}, 31, false},  // across the year
        {{2026, 1, 2}, {2026, 1, 1}, 0, false},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(PeriodoRelatorio::Dias(c.inicio, c.fim), c.dias) << c.inicio.toString().toStdString();
        EXPECT_EQ(PeriodoRelatorio::Excede(c.inicio, c.fim), c.excede) << c.inicio.toString().toStdString();
    }
    // 1 Jan to 1 Jun 2026 is 31 + 28 + 31 + 30 + 31 + 1 = 152 days.
    EXPECT_EQ(PeriodoRelatorio::TextoExcesso({2026, 1, 1}, {2026, 6, 1}),
              QString::fromUtf8("Período superior a 31 dias: 01/01/2026 a 01/06/2026 (152 dias)"));
}

}  // namespace
