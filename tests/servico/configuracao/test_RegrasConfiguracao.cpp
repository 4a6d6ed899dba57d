/*
 * Checks text-parsing rules for configuration values. They cover splitting the default message at
 * #, on/off flags, resend intervals, email mode texts, the hour pattern and a sensor section's
 * number. Each function takes text and returns a value or throws std::invalid_argument, and the
 * tests need no database or file.
 */
#include <gtest/gtest.h>

#include "RegrasConfiguracao.h"

namespace {

struct CasoMensagem {
    const char* nome;
    QString valor;
    QStringList linhas;
};

void PrintTo(const CasoMensagem& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class DividirMensagem : public testing::TestWithParam<CasoMensagem> {};

TEST_P(DividirMensagem, Linhas) {
    EXPECT_EQ(RegrasConfiguracao::DividirMensagemPadrao(GetParam().valor), GetParam().linhas);
}

// A line ends only at #, and text after the last # is dropped. An empty or blank input yields one
// empty line, and an empty segment between two # stays as an empty line.
INSTANTIATE_TEST_SUITE_P(
    Casos, DividirMensagem,
    testing::Values(
        CasoMensagem{"duasLinhas", "Atenção#Verifique a câmara#", {"Atenção", "Verifique a câmara"}},
        CasoMensagem{"semUltimoSustenido", "Atenção#Verifique", {"Atenção"}}, CasoMensagem{"vazio", "", {""}},
        CasoMensagem{"soBrancos", "   ", {""}}, CasoMensagem{"linhaVaziaNoMeio", "a##b#", {"a", "", "b"}},
        // Only as many characters as the trimmed text has are walked: the last "#" after
        // leading blanks falls outside and its line is dropped.
        CasoMensagem{"brancosNaFrente", "  a#b#", {"  a"}},
        CasoMensagem{"brancosNoFim", "a#b#   ", {"a", "b"}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(RegrasConfiguracao, Ligado) {
    // Only the exact upper-case SIM counts as on. Lower case, another word, a leading blank or an
    // abbreviation all read as off.
    EXPECT_TRUE(RegrasConfiguracao::Ligado("SIM"));
    for (const char* v : {"sim", "NÃO", "", " SIM", "S"}) {
        EXPECT_FALSE(RegrasConfiguracao::Ligado(QString::fromUtf8(v))) << v;
    }
}

TEST(RegrasConfiguracao, IntervalosDeReenvio) {
    // An empty interval gives 1, blanks are trimmed and 0 is kept. A non-integer throws with the
    // key's name. InteiroOu instead returns the given default.
    EXPECT_EQ(RegrasConfiguracao::IntervaloReenvio("TEMPOREEMAIL", ""), 1);
    EXPECT_EQ(RegrasConfiguracao::IntervaloReenvio("TEMPOREEMAIL", " 7 "), 7);
    EXPECT_EQ(RegrasConfiguracao::IntervaloReenvio("TEMPOREEMAIL", "0"), 0);
    try {
        RegrasConfiguracao::IntervaloReenvio("TEMPORESMS", "2,5");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("TEMPORESMS")) << e.what();
    }
    EXPECT_EQ(RegrasConfiguracao::InteiroOu("abc", 5), 5);
    EXPECT_EQ(RegrasConfiguracao::InteiroOu("0", 5), 0);
}

TEST(RegrasConfiguracao, ModosDeEmailEHora) {
    // Only the two full texts shown map to 1 and 2. TLS alone gives 0, as does Desligado.
    EXPECT_EQ(RegrasConfiguracao::ModoSsl(QStringLiteral("Conexão SSL")), 1);
    EXPECT_EQ(RegrasConfiguracao::ModoSsl("SMTP com TLS"), 2);
    EXPECT_EQ(RegrasConfiguracao::ModoSsl("Desligado"), 0);
    EXPECT_EQ(RegrasConfiguracao::ModoSsl("TLS"), 0);
    EXPECT_EQ(RegrasConfiguracao::TipoServidorEmail("Microsoft Exchange"), 1);
    EXPECT_EQ(RegrasConfiguracao::TipoServidorEmail("Normal"), 0);
    // An empty hour format falls back to the 24-hour pattern.
    EXPECT_EQ(RegrasConfiguracao::PadraoHoraMinuto("12 H"), "hh:nn am/pm");
    EXPECT_EQ(RegrasConfiguracao::PadraoHoraMinuto("24 H"), "hh:nn");
    EXPECT_EQ(RegrasConfiguracao::PadraoHoraMinuto(""), "hh:nn");
}

TEST(RegrasConfiguracao, NumeroDaSecaoDeSensor) {
    EXPECT_EQ(RegrasConfiguracao::NumeroSecaoSensor("SENSOR1"), 1);
    EXPECT_EQ(RegrasConfiguracao::NumeroSecaoSensor("SENSOR12"), 12);
    // The section must be SENSOR followed only by digits: no number, letters or trailing letters
    // all throw.
    for (const char* secao : {"SENSOR", "SENSORX", "SENSOR1A"}) {
        EXPECT_THROW(RegrasConfiguracao::NumeroSecaoSensor(secao), std::invalid_argument) << secao;
    }
}

}  // namespace
