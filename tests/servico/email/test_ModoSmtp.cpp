/*
 * Checks ModoSmtp's mapping of configuration labels to numeric SSL modes and server types, its
 * IPv4 and port parsing, and the line format and size cap of TTranscricaoSmtp. Label matching is
 * exact and case-sensitive: near-miss labels fall back to 0.
 */
#include <gtest/gtest.h>

#include "ModoSmtp.h"
#include "TranscricaoSmtp.h"

namespace {

TEST(ModoSmtp, RetornaModoSsl) {
    // Only "Conexão SSL" gives 1 and only "SMTP com TLS" gives 2; lowercase, partial and empty
    // text give 0.
    EXPECT_EQ(ModoSmtp::RetornaModoSsl("Desligado"), 0);
    EXPECT_EQ(ModoSmtp::RetornaModoSsl(""), 0);
    EXPECT_EQ(ModoSmtp::RetornaModoSsl("Conexão SSL"), 1);
    EXPECT_EQ(ModoSmtp::RetornaModoSsl("SMTP com TLS"), 2);
    EXPECT_EQ(ModoSmtp::RetornaModoSsl("smtp com tls"), 0);
    EXPECT_EQ(ModoSmtp::RetornaModoSsl("TLS"), 0);
}

TEST(ModoSmtp, RetornaTipoServidorEmail) {
    EXPECT_EQ(ModoSmtp::RetornaTipoServidorEmail("Microsoft Exchange"), 1);
    EXPECT_EQ(ModoSmtp::RetornaTipoServidorEmail("Normal"), 0);
    EXPECT_EQ(ModoSmtp::RetornaTipoServidorEmail("Exchange"), 0);
}

struct CasoIp {
    const char* texto;
    // nullptr means EnderecoIpv4 must return an empty optional, leaving the text to be resolved as
    // a host name.
    const char* esperado;  // nullptr: a name to look up
};

void PrintTo(const CasoIp& c, std::ostream* os) {
    *os << c.texto;
}

class ModoSmtpIp : public ::testing::TestWithParam<CasoIp> {};

TEST_P(ModoSmtpIp, EnderecoPontuado) {
    const auto ip = ModoSmtp::EnderecoIpv4(GetParam().texto);
    if (GetParam().esperado == nullptr) {
        EXPECT_FALSE(ip.has_value()) << ip.value_or("").toStdString();
    } else {
        ASSERT_TRUE(ip.has_value());
        EXPECT_EQ(*ip, GetParam().esperado);
    }
}

// Leading zeros are dropped per octet ("010" gives 10), and outer spaces are trimmed. A space
// inside, an octet above 255, a sign, an empty octet, and three or five parts all give no address.
INSTANTIATE_TEST_SUITE_P(
    Casos, ModoSmtpIp,
    ::testing::Values(CasoIp{"192.168.0.10", "192.168.0.10"}, CasoIp{"  127.0.0.1 ", "127.0.0.1"},
                      CasoIp{"010.001.0.255", "10.1.0.255"}, CasoIp{"256.1.1.1", nullptr},
                      CasoIp{"1.2.3", nullptr}, CasoIp{"1.2.3.4.5", nullptr}, CasoIp{"1.2..4", nullptr},
                      CasoIp{"a.b.c.d", nullptr}, CasoIp{"smtp.arvalis.test", nullptr},
                      CasoIp{"1.2.3.-4", nullptr}, CasoIp{"1. 2.3.4", nullptr}, CasoIp{"", nullptr}));

TEST(ModoSmtp, Porta) {
    // Valid ports run from 1 to 65535 after trimming; 0, 65536, non-digits and empty text give an
    // empty optional.
    EXPECT_EQ(ModoSmtp::Porta("587"), 587);
    EXPECT_EQ(ModoSmtp::Porta(" 25 "), 25);
    EXPECT_FALSE(ModoSmtp::Porta("0"));
    EXPECT_FALSE(ModoSmtp::Porta("65536"));
    EXPECT_FALSE(ModoSmtp::Porta("smtp"));
    EXPECT_FALSE(ModoSmtp::Porta(""));
}

TEST(TranscricaoSmtp, FormatoDaLinhaEEntradaUnica) {
    TTranscricaoSmtp t(7);
    const QDateTime momento(QDate(2025, 3, 9), QTime(8, 5, 1));
    t.Registrar("", momento);
    t.Registrar("<220 pronto", momento);
    // Each entry becomes "dd/MM/yyyy hh:mm:ss ID #<id> <text>" and entries are joined by CR LF. An
    // empty text still makes a line ending in the space.
    EXPECT_EQ(t.Texto(), "09/03/2025 08:05:01 ID #7 \r\n09/03/2025 08:05:01 ID #7 <220 pronto");
}

TEST(TranscricaoSmtp, NaoCresceSemLimite) {
    TTranscricaoSmtp t(1);
    for (int i = 0; i < 5000; ++i) {
        t.Registrar("<250-mais");
    }
    // After kMaxLinhas entries, one extra line marks the truncation, so 5000 entries leave
    // kMaxLinhas + 1 lines.
    EXPECT_EQ(t.Linhas().size(), TTranscricaoSmtp::kMaxLinhas + 1);
    EXPECT_TRUE(t.Linhas().last().endsWith("... transcript truncated"));
}

}  // namespace
