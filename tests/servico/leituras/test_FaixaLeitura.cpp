/*
 * Tests for FaixaLeitura, which turns a sensor's text into a number under the process locale and
 * checks it against a row's limits. Each test holds a TLocalTeste for pt_BR or C, and the same
 * text parses or fails depending on which one is in force. LinhaComLimites builds rows whose outer
 * limits lie MARGEM_FAIXA beyond the plain ones. The flag tests then show how AtualizarFlags sets
 * ForaFaixa and ForaFaixaUmidade from those numbers while leaving sentinel values unflagged.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "FaixaLeitura.h"
#include "LocalTeste.h"

namespace {

using namespace FaixaLeitura;

// The outer limits sit MARGEM_FAIXA outside the plain ones: with 18 and 30 they are 17.9 and 30.1,
// as TextoNumeroSemAgrupamento shows.
TLinhaLeitura LinhaComLimites(double tMin, double tMax, double uMin, double uMax) {
    TLinhaLeitura l;
    l.TemperaturaMinima = tMin;
    l.TemperaturaMaxima = tMax;
    l.TemperaturaMinimaInferior = tMin - MARGEM_FAIXA;
    l.TemperaturaMaximaSuperior = tMax + MARGEM_FAIXA;
    l.UmidadeMinima = uMin;
    l.UmidadeMaxima = uMax;
    l.UmidadeMinimaInferior = uMin - MARGEM_FAIXA;
    l.UmidadeMaximaSuperior = uMax + MARGEM_FAIXA;
    return l;
}

struct CasoFaixa {
    const char* texto;  // written with "," (pt_BR) as the sensors' decoder writes it
    bool simples;
    bool ampliada;
};

// Limits 18 and 30: a limit itself is out for the plain test; the widened one waits 0.1 further.
TEST(FaixaLeitura, LimitesDezoitoETrinta) {
    // The plain check counts a value at or beyond a limit as out (18,0 and 30,0 are out, 18,1 and
    // 29,9 are in); the widened one counts from 17,9 and 30,1 inclusive, so 17,95 and 30,0 stay
    // inside.
    TLocalTeste local(TLocalTeste::PtBr());
    const CasoFaixa casos[] = {
        {"30,0", true, false},  {"30,1", true, true},  {"17,95", true, false},
        {"17,9", true, true},   {"18,0", true, false}, {"29,9", false, false},
        {"18,1", false, false}, {"+35,0", true, true}, {"-5,0", true, true},
    };
    for (const CasoFaixa& c : casos) {
        const double v = ValorNumerico(c.texto);
        EXPECT_EQ(FaixaSimples(v, 18, 30), c.simples) << c.texto;
        EXPECT_EQ(FaixaAmpliada(v, 18 - MARGEM_FAIXA, 30 + MARGEM_FAIXA), c.ampliada) << c.texto;
    }
}

struct CasoValor {
    bool ptBr;
    const char* texto;
    bool valido;
    double valor;
};

TEST(FaixaLeitura, ValorNumericoUsaOSeparadorDoProcesso) {
    // Under pt_BR only comma decimals parse: a dot is rejected rather than read as a thousands
    // mark ("1.234"), and the reverse holds under C; a sign, a leading zero and surrounding spaces
    // are accepted, while empty text, "inf" and "nan" are not.
    const CasoValor casos[] = {
        {true, "+23,5", true, 23.5}, {true, " 61,0 ", true, 61.0},
        {true, "-05,5", true, -5.5}, {true, "23.5", false, 0},
        {true, "1.234", false, 0},   {true, "abc", false, 0},
        {true, "", false, 0},        {true, "\xC3\xBF\xC3\xBF,\xC3\xBF", false, 0},
        {false, "23.5", true, 23.5}, {false, "+23.5", true, 23.5},
        {false, "23,5", false, 0},   {false, "1,234", false, 0},
        {false, "inf", false, 0},    {false, "nan", false, 0},
    };
    for (const CasoValor& c : casos) {
        TLocalTeste local(c.ptBr ? TLocalTeste::PtBr() : QLocale::c());
        const QString texto = QString::fromUtf8(c.texto);
        if (c.valido) {
            EXPECT_DOUBLE_EQ(ValorNumerico(texto), c.valor) << c.texto;
            // ValorLeitura gives the same number wrapped in an optional, and it is empty wherever
            // ValorNumerico throws.
            ASSERT_TRUE(ValorLeitura(texto).has_value()) << c.texto;
            EXPECT_DOUBLE_EQ(*ValorLeitura(texto), c.valor) << c.texto;
        } else {
            EXPECT_THROW(ValorNumerico(texto), std::runtime_error) << c.texto;
            EXPECT_FALSE(ValorLeitura(texto).has_value()) << c.texto;
        }
    }
}

// A sentinel is never a usable number, nor is a garbled answer (its bytes of 0x80 and above read as "?").
TEST(FaixaLeitura, ValorLeituraRecusaSentinelasETextoIlegivel) {
    TLocalTeste local(TLocalTeste::PtBr());
    // The three sentinels would parse as numbers but are never a reading; a "?" anywhere, or a
    // letter, also gives nothing.
    for (const char* texto : {"999999", "999997", "999996", "6?,0", "+2?,5", "?", "A"}) {
        EXPECT_FALSE(ValorLeitura(texto).has_value()) << texto;
    }
}

TEST(FaixaLeitura, ErroDeConversaoNomeiaOValor) {
    TLocalTeste local(QLocale::c());
    try {
        ValorNumerico("12x");
        FAIL() << "deveria falhar";
    } catch (const std::runtime_error& e) {
        // The message must quote the offending text, so the log shows which value failed.
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf("\"12x\""), -1) << e.what();
    }
}

TEST(FaixaLeitura, SentinelasNuncaSaoMarcadas) {
    TLocalTeste local(QLocale::c());
    // Limits that would flag any number: only the sentinel keeps the flags at "N".
    for (const char* sentinela : {"999999", "999997", "999996"}) {
        // Limits of 1000 to 1001 would flag any real reading, so only the sentinel handling can
        // leave "N".
        TLinhaLeitura l = LinhaComLimites(1000, 1001, 1000, 1001);
        l.Temperatura = sentinela;
        l.Umidade = sentinela;
        // Starting from "S" proves the call writes "N" instead of leaving the old flag.
        l.ForaFaixa = l.ForaFaixaUmidade = "S";
        AtualizarFlags(l, true);
        EXPECT_EQ(l.ForaFaixa, "N") << sentinela;
        EXPECT_EQ(l.ForaFaixaUmidade, "N") << sentinela;
    }
}

struct CasoFlags {
    const char* temperatura;
    const char* umidade;
    bool alertarUmidade;
    const char* foraFaixa;
    const char* foraFaixaUmidade;
};

TEST(FaixaLeitura, AtualizarFlags) {
    TLocalTeste local(QLocale::c());
    // With limits 18–30 and 1–99: 30.0 is not flagged but 30.1 and 17.9 are, so flags use the
    // widened check; humidity is flagged only when alertarUmidade is true; a temperature sentinel
    // does not stop the humidity flag, and a humidity sentinel stays unflagged.
    const CasoFlags casos[] = {
        {"30.0", "50.0", true, "N", "N"},   {"30.1", "50.0", true, "S", "N"},
        {"25.0", "99.1", true, "N", "S"},   {"25.0", "99.1", false, "N", "N"},
        {"999997", "99.1", true, "N", "S"}, {"17.9", "0.9", true, "S", "S"},
        {"25.0", "999999", true, "N", "N"},
    };
    for (const CasoFlags& c : casos) {
        TLinhaLeitura l = LinhaComLimites(18, 30, 1, 99);
        l.Temperatura = c.temperatura;
        l.Umidade = c.umidade;
        AtualizarFlags(l, c.alertarUmidade);
        EXPECT_EQ(l.ForaFaixa, c.foraFaixa) << c.temperatura << " " << c.umidade;
        EXPECT_EQ(l.ForaFaixaUmidade, c.foraFaixaUmidade) << c.temperatura << " " << c.umidade;
    }
}

TEST(FaixaLeitura, TextoNumeroSemAgrupamento) {
    {
        TLocalTeste local(TLocalTeste::PtBr());
        // No thousands grouping (1234,5) and no trailing zeros (0, 18).
        EXPECT_EQ(TextoNumero(18 - MARGEM_FAIXA), "17,9");
        EXPECT_EQ(TextoNumero(30 + MARGEM_FAIXA), "30,1");
        EXPECT_EQ(TextoNumero(1234.5), "1234,5");
        EXPECT_EQ(TextoNumero(0), "0");
    }
    TLocalTeste local(QLocale::c());
    EXPECT_EQ(TextoNumero(-0.1), "-0.1");
    EXPECT_EQ(TextoNumero(18), "18");
}

}  // namespace
