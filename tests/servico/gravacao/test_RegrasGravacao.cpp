/*
 * Tests for RegrasGravacao, the rules used when recording readings: whether the recording interval
 * has run out, which destination a reading row gets, the text logged for invalid data, and number
 * formatting under a given locale. The interval cases run as a parameterized table with kInicio as
 * the last recording moment.
 */
#include <gtest/gtest.h>

#include "RegrasGravacao.h"

namespace {

const QDateTime kInicio(QDate(2019, 11, 5), QTime(10, 0, 0));

// One interval case: seconds elapsed after kInicio, the configured minutes, and whether recording
// is due.
struct CasoIntervalo {
    const char* nome;
    qint64 segundos;
    int minutos;
    bool vencido;
};

// Only the name is printed, so a failing case is reported by its name.
void PrintTo(const CasoIntervalo& c, std::ostream* s) {
    *s << c.nome;
}

class Intervalo : public testing::TestWithParam<CasoIntervalo> {};

TEST_P(Intervalo, MinutosInteiros) {
    EXPECT_EQ(
        RegrasGravacao::IntervaloVencido(kInicio, kInicio.addSecs(GetParam().segundos), GetParam().minutos),
        GetParam().vencido);
}

// Whole minutes count: 119 s with 2 minutes is not yet due and 120 s is; zero minutes is always
// due, and a clock that went back 180 s also counts as due.
INSTANTIATE_TEST_SUITE_P(Casos, Intervalo,
                         testing::Values(CasoIntervalo{"umMinutoE59", 119, 2, false},
                                         CasoIntervalo{"doisMinutos", 120, 2, true},
                                         CasoIntervalo{"doisMinutosEUmCiclo", 125, 2, true},
                                         CasoIntervalo{"tempoZeroGravaSempre", 0, 0, true},
                                         CasoIntervalo{"tempoInvalidoCincoMinutos", 299, 5, false},
                                         CasoIntervalo{"relogioAtrasado", -180, 2, true}),
                         [](const auto& info) { return std::string(info.param.nome); });

// A creation that failed part-way left no last-recording moment: recording is due, not stopped for good.
TEST(RegrasGravacao, SemUltimaGravacaoEstaVencido) {
    // A null QDateTime as the last moment is due for any minutes, zero included.
    for (const int minutos : {0, 1, 2, 60}) {
        EXPECT_TRUE(RegrasGravacao::IntervaloVencido(QDateTime(), kInicio, minutos)) << minutos;
    }
}

// TemperaturaMostrar and UmidadeMostrar differ from the raw values, so the message test shows
// which fields the text quotes.
TLinhaLeitura Linha(const char* temperatura, const char* umidade) {
    TLinhaLeitura l;
    l.Termometro = "3";
    l.Temperatura = temperatura;
    l.Umidade = umidade;
    l.TemperaturaMostrar = "mostrar-t";
    l.UmidadeMostrar = "mostrar-u";
    return l;
}

TEST(RegrasGravacao, DestinoDeCadaLinha) {
    using D = RegrasGravacao::Destino;
    // The destination depends on both raw values: one sentinel or a value that is not a number
    // makes the row invalid, while 999996 on both sides makes it ignored.
    EXPECT_EQ(RegrasGravacao::Classificar(Linha("23.5", "61")), D::Gravar);
    EXPECT_EQ(RegrasGravacao::Classificar(Linha("23.5", "999997")), D::Invalida);
    EXPECT_EQ(RegrasGravacao::Classificar(Linha("999999", "999999")), D::Invalida);
    EXPECT_EQ(RegrasGravacao::Classificar(Linha("999996", "999996")), D::Ignorar);
    EXPECT_EQ(RegrasGravacao::Classificar(Linha("999996", "50")), D::Invalida);
    EXPECT_EQ(RegrasGravacao::Classificar(Linha("23.5", "6?.0")), D::Invalida);  // not a number
    EXPECT_EQ(RegrasGravacao::LinhaDadoInvalido(Linha("23.5", "999997")),
              "Dado Invalido de Temperatura e Umidade no Sensor: 3 quando grava no banco de dados - Dados "
              "Temperatura: mostrar-t - Dados Umidade: mostrar-u");
}

TEST(RegrasGravacao, NumerosDaLocalidade) {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // The Brazilian locale gives a comma decimal and no thousands separator.
    EXPECT_EQ(RegrasGravacao::TextoNumero(1234.5, br), "1234,5");
    EXPECT_EQ(RegrasGravacao::TextoNumero(23, QLocale::c()), "23");
}

}  // namespace
