/*
 * Checks the UntControleVersao helpers: a version text cut to its first two parts or kept whole, a
 * stored version set by DefinirVersaoArquivo, splitting text on a separator, taking a tag's
 * content, swapping the decimal separator, and reading a locale's language number.
 */
#include <QLocale>
#include <gtest/gtest.h>

#include "UntControleVersao.h"

using namespace UntControleVersao;

namespace {

TEST(Versao, CurtaECompleta) {
    // The short form keeps only the first two dot-separated parts.
    EXPECT_EQ(RetornaVersao("4.35.0.23"), "4.35");
    EXPECT_EQ(RetornaVersaoCompleta("4.35.0.23"), "4.35.0.23");
    EXPECT_EQ(RetornaVersao(""), "");
    DefinirVersaoArquivo("4.35.0.29");
    EXPECT_EQ(RetornaVersao(), "4.35");
    EXPECT_EQ(RetornaVersaoCompleta(), "4.35.0.29");
}

struct CasoSeparar {
    const char* texto;
    const char* separador;
    QStringList esperado;
};

TEST(SepararTexto, Casos) {
    // Pieces are trimmed, an empty piece between two separators is kept, a trailing CRLF adds no
    // piece, and an empty text gives no pieces.
    const CasoSeparar casos[] = {
        {"a\r\n\r\nb", "\r\n", {"a", "", "b"}}, {"a\r\n", "\r\n", {"a"}}, {"", "\r\n", {}},
        {" a \r\n b ", "\r\n", {"a", "b"}},     {"a,", ",", {"a,"}},      {"x", "\r\n", {"x"}},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(SepararTexto(c.texto, c.separador), c.esperado) << c.texto;
    }
}

TEST(ExtrairTag, Casos) {
    EXPECT_EQ(ExtrairTag("<saldo>120</saldo>", "saldo"), "120");
    // Only the first matching tag is taken and its content is not trimmed; a tag that is never
    // closed gives empty text.
    EXPECT_EQ(ExtrairTag("<r><int> 5 </int><int>6</int></r>", "int"), " 5 ");
    EXPECT_EQ(ExtrairTag("<saldo>120", "saldo"), "");
    EXPECT_EQ(ExtrairTag("nada", "saldo"), "");
}

TEST(TrocarSeparadorDecimal, Casos) {
    EXPECT_EQ(TrocarSeparadorDecimal(',', " 12.5 "), "12,5");
    EXPECT_EQ(TrocarSeparadorDecimal(',', "12,5"), "12,5");
    EXPECT_EQ(TrocarSeparadorDecimal('.', "12,5"), "12.5");
    // Every dot or comma becomes the requested separator, not only the last one, and the text is
    // trimmed first.
    EXPECT_EQ(TrocarSeparadorDecimal(',', "1.234.5"), "1,234,5");
}

TEST(LerInfoLocal, NumeroDoIdiomaDoLocal) {
    EXPECT_EQ(LerInfoLocal(QLocale(QLocale::Portuguese, QLocale::Brazil), 1), "0416");
    EXPECT_EQ(LerInfoLocal(QLocale(QLocale::English, QLocale::UnitedStates), 1), "0409");
    // The C locale and any info type other than 1 give empty text.
    EXPECT_EQ(LerInfoLocal(QLocale::c(), 1), "");
    EXPECT_EQ(LerInfoLocal(QLocale(QLocale::Portuguese, QLocale::Brazil), 2), "");
}

}  // namespace
