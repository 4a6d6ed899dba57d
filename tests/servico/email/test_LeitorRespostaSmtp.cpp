/*
 * Tests TLeitorRespostaSmtp. It takes raw server bytes through Acrescentar and yields events
 * through Proximos: one event for each complete line, then a Resposta event when a reply's last
 * line arrives. On bad input it yields an Erro event and then nothing more until Reiniciar. Cases
 * cover replies split across reads, LF-only endings, control characters, malformed or oversized
 * input, and Descartar.
 */
#include <gtest/gtest.h>

#include "LeitorRespostaSmtp.h"

namespace {

using Tipo = TLeitorRespostaSmtp::TEvento::Tipo;

// Feeds the reader and collects everything it yields.
std::vector<TLeitorRespostaSmtp::TEvento> Tudo(TLeitorRespostaSmtp& l, const QByteArray& bytes) {
    l.Acrescentar(bytes);
    std::vector<TLeitorRespostaSmtp::TEvento> todos;
    // Proximos is called until it returns an empty batch, so events for every complete line are
    // collected whatever a single call hands back.
    for (auto ev = l.Proximos(); !ev.empty(); ev = l.Proximos()) {
        todos.insert(todos.end(), ev.begin(), ev.end());
    }
    return todos;
}

TEST(LeitorRespostaSmtp, RespostaDeVariasLinhasChegaInteiraMesmoPartidaEmPedacos) {
    TLeitorRespostaSmtp l;
    // The second line has no line end yet, so only the first line's event comes out and the reply
    // stays open.
    EXPECT_EQ(Tudo(l, "250-teste.arvalis\r\n250-AUTH LOG").size(), 1u);  // the first line only
    // Finishing the line yields it whole. The final line, with a space after its code, closes the
    // reply: two line events plus one Resposta holding all three lines with code 250.
    auto ev = Tudo(l, "IN PLAIN\r\n250 STARTTLS\r\n");
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].texto, "250-AUTH LOGIN PLAIN");
    EXPECT_EQ(ev[2].tipo, Tipo::Resposta);
    EXPECT_EQ(ev[2].resposta.codigo, 250);
    EXPECT_EQ(ev[2].resposta.linhas,
              (QStringList{"250-teste.arvalis", "250-AUTH LOGIN PLAIN", "250 STARTTLS"}));
    EXPECT_EQ(ev[2].resposta.UltimaLinha(), "250 STARTTLS");
}

TEST(LeitorRespostaSmtp, LinhaSoComCodigoELinhaTerminadaSoEmLf) {
    TLeitorRespostaSmtp l;
    // A bare code ended by LF alone is still a final line: one line event, then a Resposta with
    // code 354.
    auto ev = Tudo(l, "354\n");
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[1].resposta.codigo, 354);
}

TEST(LeitorRespostaSmtp, CaracteresDeControleNaoQuebramOLog) {
    TLeitorRespostaSmtp l;
    // A lone CR and a control byte inside the line each become '?' in the event text, so they
    // cannot split a log line.
    auto ev = Tudo(l, "220 ola\rmundo\x01\r\n");
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev[0].texto, "220 ola?mundo?");
}

struct CasoErro {
    const char* nome;
    QByteArray entrada;
    const char* inicioErro;
};

// Makes gtest print the case name rather than the raw bytes of the parameter.
void PrintTo(const CasoErro& c, std::ostream* os) {
    *os << c.nome;
}

class LeitorRespostaSmtpErro : public ::testing::TestWithParam<CasoErro> {};

TEST_P(LeitorRespostaSmtpErro, TerminaComErroEDepoisNaoAceitaMais) {
    TLeitorRespostaSmtp l;
    auto ev = Tudo(l, GetParam().entrada);
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev.back().tipo, Tipo::Erro);
    EXPECT_TRUE(ev.back().texto.startsWith(GetParam().inicioErro)) << ev.back().texto.toStdString();
    EXPECT_TRUE(l.EmErro());
    // After an Erro, further input yields nothing. After Reiniciar, a valid reply again gives its
    // line event plus its Resposta.
    EXPECT_TRUE(Tudo(l, "250 ok\r\n").empty());
    l.Reiniciar();
    EXPECT_EQ(Tudo(l, "250 ok\r\n").size(), 2u);
}

QByteArray Muitas(const QByteArray& linha, int n) {
    QByteArray b;
    for (int i = 0; i < n; ++i) {
        b += linha;
    }
    return b;
}

// Each case gives its input and the expected start of the error text. The sizes go far past the
// limits the errors name, for example 1100 KiB for the case named over 1 MiB.
INSTANTIATE_TEST_SUITE_P(
    Casos, LeitorRespostaSmtpErro,
    ::testing::Values(
        CasoErro{"lixo", "hello garbage\r\n", "Invalid reply from server: hello garbage"},
        CasoErro{"codigo_fora_da_faixa", "600 x\r\n", "Invalid reply"},
        CasoErro{"separador_errado", "250+x\r\n", "Invalid reply"},
        CasoErro{"codigos_misturados", "250-a\r\n251 b\r\n", "Invalid multi-line reply"},
        CasoErro{"linha_sem_fim", QByteArray(5000, 'x'), "Reply line too long"},
        CasoErro{"linha_longa_com_fim", "250 " + QByteArray(5000, 'x') + "\r\n", "Reply line too long"},
        CasoErro{"multilinha_sem_fim", Muitas("250-mais\r\n", 300), "Reply with too many lines"},
        CasoErro{"mais_de_1_mib", "220 " + QByteArray(1100 * 1024, 'y') + "\r\n", "Too much data"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Descartar forgets bytes already received: a complete reply added before it yields no event and
// leaves no pending line.
TEST(LeitorRespostaSmtp, DescartarEsqueceOQueVeioEmClaro) {
    TLeitorRespostaSmtp l;
    l.Acrescentar("250 injetado\r\n");
    l.Descartar();
    EXPECT_FALSE(l.TemLinhaPendente());
    EXPECT_TRUE(l.Proximos().empty());
}

}  // namespace
