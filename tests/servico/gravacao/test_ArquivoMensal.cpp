/*
 * Checks ArquivoMensal: the monthly file name made from a base path and a date, and the
 * semicolon-separated line written for one moment's readings. Both the date separators and the
 * decimal separator follow the given locale.
 */
#include <gtest/gtest.h>

#include "ArquivoMensal.h"

namespace {

struct CasoNome {
    const char* nome;
    QString base;
    // The stem before the first dot and the extension after the last dot are kept, with "-yyyy-MM"
    // between them. So "temp.dia.txt" loses ".dia", and an empty base stays empty.
    QString esperado;
};

void PrintTo(const CasoNome& c, std::ostream* s) {
    *s << c.nome;
}

class NomeMensal : public testing::TestWithParam<CasoNome> {};

TEST_P(NomeMensal, NovembroDe2019) {
    EXPECT_EQ(ArquivoMensal::NomeArquivoMensal(GetParam().base, QDate(2019, 11, 20)), GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(Casos, NomeMensal,
                         testing::Values(CasoNome{"extensao", "/dados/temp.log", "/dados/temp-2019-11.log"},
                                         CasoNome{"semExtensao", "/dados/temp", "/dados/temp-2019-11"},
                                         CasoNome{"doisPontos", "/dados/temp.dia.txt",
                                                  "/dados/temp-2019-11.txt"},
                                         CasoNome{"padrao", "/opt/arvalis/Temperatura/Temperatura.txt",
                                                  "/opt/arvalis/Temperatura/Temperatura-2019-11.txt"},
                                         CasoNome{"vazio", "", ""}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(ArquivoMensal, LinhaComSeparadoresDaLocalidade) {
    // The date is dd/MM/yy with the locale's separator (dots for German), and the time is hh:mm:ss
    // with milliseconds dropped. Values are rewritten with the locale's decimal separator, so
    // "-1.5" becomes "-1,5" in Brazilian Portuguese and "23,5" becomes "23.5" in C. 999997 and
    // 999996 become empty fields, and every field, the time included, is followed by ';'.
    const QDateTime momento(QDate(2019, 11, 5), QTime(8, 7, 6, 500));
    const QStringList valores = {"23,5", "999997", "-1.5", "999996"};
    EXPECT_EQ(ArquivoMensal::Linha(momento, valores, QLocale(QLocale::Portuguese, QLocale::Brazil)),
              "05/11/19;08:07:06;23,5;;-1,5;;");
    EXPECT_EQ(ArquivoMensal::Linha(momento, valores, QLocale::c()), "05/11/19;08:07:06;23.5;;-1.5;;");
    EXPECT_EQ(ArquivoMensal::Linha(momento, valores, QLocale(QLocale::German, QLocale::Germany)),
              "05.11.19;08:07:06;23,5;;-1,5;;");
    EXPECT_EQ(ArquivoMensal::Linha(momento, {}, QLocale::c()), "05/11/19;08:07:06;");
}

}  // namespace
