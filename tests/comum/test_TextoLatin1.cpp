// The character the service's ISO 8859-1 database cannot hold is found and named as it was typed.
#include <gtest/gtest.h>

#include "TextoLatin1.h"

namespace {

TEST(TextoLatin1, PrimeiroCaractereForaDoLatin1) {
    struct Caso {
        const char* texto;
        const char* fora;  // nullptr: every character fits
    };
    const Caso casos[] = {
        {"", nullptr},
        {"Câmara fria 1 ºC ±0,5 ÿ", nullptr},
        {"Câmara fria Ω €", "Ω"},
        {"Ωmega", "Ω"},
        {"linha — outra", "—"},
        {"freezer 🧊 2", "🧊"},
        {"ok\r\n", nullptr},  // control characters are another rule's business
    };
    for (const Caso& c : casos) {
        const auto fora = TextoLatin1::ForaDoLatin1(QString::fromUtf8(c.texto));
        if (!c.fora) {
            EXPECT_FALSE(fora) << c.texto;
        } else {
            ASSERT_TRUE(fora) << c.texto;
            EXPECT_EQ(*fora, QString::fromUtf8(c.fora)) << c.texto;
        }
    }
}

}  // namespace
