/*
 * Checks RoteiroSmtp::Proxima, which turns the request just completed plus the situation (TLS
 * mode, server type, whether auth is used, whether the channel is encrypted) into a decision. The
 * decision is to emit a request, wait, end or abort. The EHLO counter is passed by reference and
 * updated only on the normal-server TLS path. TextoErro's formatting of failures is also checked.
 */
#include <gtest/gtest.h>

#include "RoteiroSmtp.h"

namespace {

using R = TRequisicaoSmtp;
using D = TDecisaoRoteiro;
using T = TModoTlsSmtp;

D E(R r) {
    return D{D::Tipo::Emitir, r};
}
// For Encerrar, Aguardar and Abortar the requisicao field is a filler; the table test only
// compares it for Emitir.
const D kFim{D::Tipo::Encerrar, R::Connect};
const D kEspera{D::Tipo::Aguardar, R::Connect};
const D kAborta{D::Tipo::Abortar, R::Connect};

struct Linha {
    const char* nome;
    T modo;
    int tipoServidor;
    bool comAuth;
    bool cifrada;
    R concluida;
    // Fields follow the order of TSituacaoRoteiro's initializer: modo, tipoServidor, comAuth,
    // cifrada.
    D esperado;
};

void PrintTo(const Linha& c, std::ostream* os) {
    *os << c.nome;
}

class RoteiroSmtpTabela : public ::testing::TestWithParam<Linha> {};

TEST_P(RoteiroSmtpTabela, ProximaRequisicao) {
    const Linha& l = GetParam();
    // The counter restarts at 0 for every row, so table rows never see a prior EHLO.
    int ehlo = 0;
    const D d = RoteiroSmtp::Proxima(l.concluida,
                                     TSituacaoRoteiro{l.modo, l.tipoServidor, l.comAuth, l.cifrada}, ehlo);
    EXPECT_EQ(d.tipo, l.esperado.tipo);
    if (d.tipo == D::Tipo::Emitir) {
        EXPECT_EQ(static_cast<int>(d.requisicao), static_cast<int>(l.esperado.requisicao));
    }
}

// Without TLS the path is Open, Mail, Quit, end, with Exchange the same. With TLS on a normal
// server it is Connect, Ehlo with auth or Helo without, MailFrom, RcptTo, Data, Quit. Exchange
// goes Connect, Helo, Ehlo, Auth, Mail, Quit. Requests outside a path abort (no TLS) or wait
// (TLS).
INSTANTIATE_TEST_SUITE_P(
    Tabela, RoteiroSmtpTabela,
    ::testing::Values(
        // TLS off: open -> mail -> QUIT; anything else aborts.
        Linha{"sem_tls_open", T::Nenhum, 0, true, false, R::Open, E(R::Mail)},
        Linha{"sem_tls_mail", T::Nenhum, 0, true, false, R::Mail, E(R::Quit)},
        Linha{"sem_tls_quit", T::Nenhum, 0, true, false, R::Quit, kFim},
        Linha{"sem_tls_exchange_igual", T::Nenhum, 1, true, false, R::Open, E(R::Mail)},
        Linha{"sem_tls_connect_aborta", T::Nenhum, 0, true, false, R::Connect, kAborta},
        Linha{"sem_tls_ehlo_aborta", T::Nenhum, 0, true, false, R::Ehlo, kAborta},
        Linha{"sem_tls_data_aborta", T::Nenhum, 0, true, false, R::Data, kAborta},
        // TLS, normal server.
        Linha{"normal_connect_com_auth", T::Implicito, 0, true, true, R::Connect, E(R::Ehlo)},
        Linha{"normal_connect_sem_auth", T::Explicito, 0, false, false, R::Connect, E(R::Helo)},
        Linha{"normal_helo", T::Explicito, 0, false, false, R::Helo, E(R::MailFrom)},
        Linha{"normal_mailfrom", T::Implicito, 0, true, true, R::MailFrom, E(R::RcptTo)},
        Linha{"normal_rcpt", T::Implicito, 0, true, true, R::RcptTo, E(R::Data)},
        Linha{"normal_data", T::Implicito, 0, true, true, R::Data, E(R::Quit)},
        Linha{"normal_quit", T::Implicito, 0, true, true, R::Quit, kFim},
        Linha{"normal_ehlo_implicito", T::Implicito, 0, true, true, R::Ehlo, E(R::Auth)},
        Linha{"normal_auth", T::Implicito, 0, true, true, R::Auth, E(R::MailFrom)},
        Linha{"normal_starttls", T::Explicito, 0, true, true, R::StartTls, E(R::Ehlo)},
        Linha{"normal_open_espera", T::Implicito, 0, true, true, R::Open, kEspera},
        Linha{"normal_mail_espera", T::Implicito, 0, true, true, R::Mail, kEspera},
        // TLS, Microsoft Exchange.
        Linha{"exchange_connect", T::Implicito, 1, true, true, R::Connect, E(R::Helo)},
        Linha{"exchange_helo", T::Implicito, 1, true, true, R::Helo, E(R::Ehlo)},
        Linha{"exchange_ehlo", T::Implicito, 1, true, true, R::Ehlo, E(R::Auth)},
        Linha{"exchange_auth", T::Implicito, 1, true, true, R::Auth, E(R::Mail)},
        Linha{"exchange_mail", T::Implicito, 1, true, true, R::Mail, E(R::Quit)},
        Linha{"exchange_quit", T::Implicito, 1, true, true, R::Quit, kFim},
        Linha{"exchange_mailfrom_espera", T::Implicito, 1, true, true, R::MailFrom, kEspera},
        Linha{"exchange_explicito_sem_auth_nao_sobe_tls", T::Explicito, 1, false, false, R::Ehlo, E(R::Auth)},
        // Credentials never go in the clear when TLS was asked for.
        Linha{"exchange_explicito_ehlo_em_claro", T::Explicito, 1, true, false, R::Ehlo, E(R::StartTls)},
        Linha{"exchange_explicito_starttls", T::Explicito, 1, true, false, R::StartTls, E(R::Ehlo)},
        Linha{"exchange_explicito_ehlo_cifrado", T::Explicito, 1, true, true, R::Ehlo, E(R::Auth)}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(RoteiroSmtp, SequenciaStartTlsContaOsEhlos) {
    // cifrada stays false here, yet the second completed Ehlo leads to Auth. The counter (1, then
    // 2), not the flag, tells the pre-STARTTLS EHLO from the one after it.
    const TSituacaoRoteiro s{T::Explicito, 0, true, false};
    int ehlo = 0;
    EXPECT_EQ(RoteiroSmtp::Proxima(R::Connect, s, ehlo), E(R::Ehlo));
    EXPECT_EQ(RoteiroSmtp::Proxima(R::Ehlo, s, ehlo), E(R::StartTls));
    EXPECT_EQ(ehlo, 1);
    EXPECT_EQ(RoteiroSmtp::Proxima(R::StartTls, s, ehlo), E(R::Ehlo));
    EXPECT_EQ(RoteiroSmtp::Proxima(R::Ehlo, s, ehlo), E(R::Auth));
    EXPECT_EQ(ehlo, 2);
    EXPECT_EQ(RoteiroSmtp::Proxima(R::Auth, s, ehlo), E(R::MailFrom));
}

TEST(RoteiroSmtp, ExchangeNuncaContaEhlos) {
    int ehlo = 0;
    // On the Exchange path the counter is left untouched even after an Ehlo with explicit TLS.
    RoteiroSmtp::Proxima(R::Ehlo, TSituacaoRoteiro{T::Explicito, 1, true, true}, ehlo);
    EXPECT_EQ(ehlo, 0);
}

TEST(RoteiroSmtp, TextoDeErro) {
    // For the socket-style codes 10061 and 10000 the text is dropped and the request's number is
    // shown with the code: Open is 8, Connect is 0. A server reply text is returned as is, and
    // code 9999 with no text gives "Unknown error".
    EXPECT_EQ(RoteiroSmtp::TextoErro(R::Open, 10061, "refused"), "RqType:8 ErrorCode:10061");
    EXPECT_EQ(RoteiroSmtp::TextoErro(R::Connect, 10000, ""), "RqType:0 ErrorCode:10000");
    EXPECT_EQ(RoteiroSmtp::TextoErro(R::Auth, 535, "535 5.7.8 bad"), "535 5.7.8 bad");
    EXPECT_EQ(RoteiroSmtp::TextoErro(R::Mail, 9999, ""), "Unknown error");
}

}  // namespace
