/*
 * Checks that Formatar expands day, month, year, hour, minute, second and millisecond codes, reads
 * mm after hh as minutes, and switches to a 12-hour clock with am/pm. Both quoted and unquoted
 * literal text are copied unchanged.
 */
#include <gtest/gtest.h>

#include "FormatoDataHora.h"

namespace {

struct Caso {
    const char* padrao;
    QDateTime momento;
    const char* esperado;
};

TEST(FormatoDataHora, Casos) {
    const QDateTime tarde(QDate(2019, 11, 5), QTime(14, 7, 9, 42));
    const QDateTime meiaNoite(QDate(2019, 1, 2), QTime(0, 3, 0));
    // With am/pm, 14h prints as 02 and midnight as 12, and the marker keeps the case it has in the
    // pattern.
    const Caso casos[] = {
        {"dd/mm/yyyy", tarde, "05/11/2019"},
        {"d/m/yy", tarde, "5/11/19"},
        {"hh:nn", tarde, "14:07"},
        {"hh:mm:ss", tarde, "14:07:09"},
        {"hh:nn am/pm", tarde, "02:07 pm"},
        {"hh:nn AM/PM", meiaNoite, "12:03 AM"},
        {"dd/mm/yyyy hh:nn:ss:zzz", tarde, "05/11/2019 14:07:09:042"},
        {"yyyy-mm", tarde, "2019-11"},
        {"dd/mm/yyyy' - 'hh:nn", tarde, "05/11/2019 - 14:07"},
        {"dd/mm/yyyy - hh:nn", tarde, "05/11/2019 - 14:07"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(FormatoDataHora::Formatar(c.padrao, c.momento), c.esperado) << c.padrao;
    }
}

}  // namespace
