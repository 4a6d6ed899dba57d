/*
 * Unit tests for the device protocol helpers. They cover how sensor answers decode into
 * temperature and humidity texts with a chosen decimal separator, how typed IP addresses are
 * cleaned and parsed, the clock frame and its check byte, the remote module's input texts, and the
 * dialer's requests and status texts. Each test builds a fresh object or calls a static helper,
 * feeds it bytes or text and compares the strings that come back, so no socket is opened. The
 * module tests also check that the structured inputs from Entradas agree with the text getters for
 * the same state.
 */
#include <arpa/inet.h>
#include <netinet/in.h>

#include <QLocale>
#include <gtest/gtest.h>

#include "DadosSensor.h"
#include "EnderecoIp.h"
#include "EstadoModuloRemoto.h"
#include "FDMLeituraSocks.h"
#include "ProtocoloDiscador.h"
#include "ProtocoloSensor.h"
#include "QuadroHorario.h"

namespace {

// The character every digit position holds after the failure answer is decoded; the failure test
// builds its expected temperature text from it.
const QString kFalha(QChar(0x00FF));

// ---------------------------------------------------------------- sensor answer decoding

TEST(DadosSensor, DecodificaComOSeparadorDecimalInformado) {
    // One answer, the separator to decode it with, and the texts it must give back.
    struct Caso {
        QString decimal;
        QByteArray resposta;
        QString temperatura;
        QString umidade;
    };
    // As the cases show, the byte after 'A' is the temperature sign, the next three bytes are its
    // digits with the separator put before the last one, and the three bytes after the 'c' are the
    // humidity digits. So "A-051c402c" gives "-05,1" and "40,2".
    const Caso casos[] = {
        {",", "A+235c610c", "+23,5", "61,0"},
        {".", "A+235c610c", "+23.5", "61.0"},
        {",", "A-051c402c", "-05,1", "40,2"},
        {",", "A++35c610c", "+3,5", "61,0"},  // "+" as tens digit: no sign byte in front
    };
    // A new object per case, so nothing decoded earlier can leak into the next expectation.
    for (const Caso& caso : casos) {
        TDadosSensor dados;
        dados.ReceberDados(caso.resposta, caso.decimal);
        // Streaming the raw answer names the failing case in the gtest message.
        EXPECT_EQ(dados.RetornaVlrTemperatura(), caso.temperatura) << caso.resposta.constData();
        EXPECT_EQ(dados.RetornaVlrUmidade(), caso.umidade) << caso.resposta.constData();
        // A real reading must not be reported as a missing reader with either separator.
        EXPECT_FALSE(dados.SemLeitorTemperatura(caso.decimal));
        EXPECT_FALSE(dados.SemLeitorUmidade(caso.decimal));
    }
}

// The failure answer is decoded with each separator in turn. It must give a '+' sign and failure
// digits, and be flagged as a missing reader only when checked with that same separator.
TEST(DadosSensor, FalhaNoSensorUsaODigitoDeFalhaReconhecidoNosDoisSeparadores) {
    for (const QString& decimal : {QStringLiteral(","), QStringLiteral(".")}) {
        TDadosSensor dados;
        dados.ReceberDados(TProtocoloSensor::kFalhaNoSensor, decimal);
        EXPECT_EQ(dados.RetornaSinalTemp(), "+");
        // With ',' the expected text is '+', two failure characters, ',' and one more failure
        // character, which keeps the width of a normal reading.
        EXPECT_EQ(dados.RetornaVlrTemperatura(), "+" + kFalha + kFalha + decimal + kFalha);
        EXPECT_TRUE(dados.SemLeitorTemperatura(decimal));
        EXPECT_TRUE(dados.SemLeitorUmidade(decimal));
        // the failure digits are only recognised with the separator they were built with
        EXPECT_FALSE(dados.SemLeitorTemperatura(decimal == "," ? "." : ","));
    }
}

// Empty, one zero byte, one 0xFF byte and a cut-off answer all count as no reading and come back
// as the 'A' marker.
TEST(DadosSensor, RespostasSemLeituraViramOMarcadorA) {
    // "A+235" stops before the humidity part. It is treated like the empty and one-byte answers,
    // not decoded partly.
    const QByteArray casos[] = {QByteArray(), QByteArray(1, '\0'), QByteArray(1, '\xFF'), "A+235"};
    for (const QByteArray& resposta : casos) {
        TDadosSensor dados;
        dados.ReceberDados(resposta, ".");
        EXPECT_EQ(dados.RetornaSinalTemp(), "A") << resposta.toHex().constData();
        // The marker keeps the layout of a real reading, with the separator passed in.
        EXPECT_EQ(dados.RetornaVlrTemperatura(), "AAA.A");
        EXPECT_EQ(dados.RetornaVlrUmidade(), "AA.A");
    }
}

// The bytes 0xB3 and 0xFF sit in digit positions. They must decode to '?' and never be taken as
// digits through a wider character set.
TEST(DadosSensor, BytesAcimaDe7BitsNuncaSaoDigitos) {
    TDadosSensor dados;
    dados.ReceberDados(QByteArray("A+2\xB3"
                                  "5c6\xFF"
                                  "0c"),
                       ".");
    EXPECT_EQ(dados.RetornaVlrTemperatura(), "+2?.5");
    EXPECT_EQ(dados.RetornaVlrUmidade(), "6?.0");
    // A '?' digit does not turn the humidity into a missing reader; only the failure digits do.
    EXPECT_FALSE(dados.SemLeitorUmidade("."));
}

// After zeroing, the sign is one blank and both values are empty. This differs from the 'A' marker
// left by a bad answer.
TEST(DadosSensor, ZerarDeixaOSinalEmBranco) {
    TDadosSensor dados;
    dados.ReceberDados("A+235c610c", ".");
    dados.ZerarProtocolo();
    EXPECT_EQ(dados.RetornaSinalTemp(), " ");
    EXPECT_TRUE(dados.RetornaVlrTemperatura().isEmpty());
    EXPECT_TRUE(dados.RetornaVlrUmidade().isEmpty());
}

// TextoTrace turns CR, LF, control bytes, DEL and bytes above 7 bits into '?', so sensor bytes
// cannot split a trace line or start a new one.
TEST(ProtocoloSensor, TextoDoTraceNaoQuebraNemForjaLinhas) {
    // The five bytes after "B+235" are each replaced, giving five '?'.
    EXPECT_EQ(TProtocoloSensor::TextoTrace("B+235\r\n\x01\x7F\xE9"), "B+235?????");
    EXPECT_EQ(TProtocoloSensor::PrefixoTrace(7, "10.0.0.7"), "Sensor7 - Ip 10.0.0.7 - ");
}

// ---------------------------------------------------------------- addresses

TEST(EnderecoIp, LimparIpTiraBrancosDaMascara) {
    // Blanks inside the typed mask are dropped. A mask of only dots and blanks becomes empty, and
    // text that holds no dots or blanks passes through unchanged.
    const std::pair<QString, QString> casos[] = {
        {"192.168.  0. 10", "192.168.0.10"}, {"   .   .   .   ", ""}, {"...", ""}, {"", ""},
        {" 10.1.1.1 ", "10.1.1.1"},          {"abc", "abc"},
    };
    // The input is streamed so a failure names the case.
    for (const auto& [entrada, esperado] : casos) {
        EXPECT_EQ(TFDMLerSocks::LimparIp(entrada), esperado) << entrada.toStdString();
    }
}

// Only numeric addresses with a nonzero port are taken. Host names, leading blanks, an embedded
// port, octets above 255 and wrong part counts are refused, while an IPv6 literal is accepted.
TEST(EnderecoIp, SoAceitaEnderecosNumericos) {
    struct Caso {
        QString texto;
        quint16 porta;
        const char* ipv4;  // nullptr: refused
    };
    const Caso casos[] = {
        {"127.0.0.2", 8204, "127.0.0.2"},
        {"192.168.001.010", 8204, "192.168.1.10"},  // leading zeros are decimal, as typed in the mask
        {"0.0.0.0", 1, "0.0.0.0"},
        {"127.0.0.2", 0, nullptr},
        {" 127.0.0.2", 8204, nullptr},
        {"...", 8204, nullptr},
        {"256.1.1.1", 8204, nullptr},
        {"1.2.3", 8204, nullptr},
        {"1.2.3.4.5", 8204, nullptr},
        {"1.2.3.4:80", 8204, nullptr},
        {"1234.1.1.1", 8204, nullptr},
        {"localhost", 8204, nullptr},
        {"-1.2.3.4", 8204, nullptr},
    };
    for (const Caso& caso : casos) {
        // Interpretar returns an empty optional when it refuses the text.
        const auto endereco = EnderecoIp::Interpretar(caso.texto, caso.porta);
        // ASSERT stops the test when presence differs, so the dereference below never runs on a
        // missing value.
        ASSERT_EQ(endereco.has_value(), caso.ipv4 != nullptr) << caso.texto.toStdString();
        if (endereco) {
            // Endereco is a sockaddr_storage; for an IPv4 result it is read through sockaddr_in.
            const auto* in = reinterpret_cast<const sockaddr_in*>(&endereco->Endereco);
            char texto[INET_ADDRSTRLEN];
            inet_ntop(AF_INET, &in->sin_addr, texto, sizeof texto);
            EXPECT_STREQ(texto, caso.ipv4);
            // The port is stored in network byte order, hence ntohs before comparing.
            EXPECT_EQ(ntohs(in->sin_port), caso.porta);
        }
    }
    // An IPv6 literal is accepted and stored with the AF_INET6 family.
    const auto ipv6 = EnderecoIp::Interpretar("::1", 8204);
    ASSERT_TRUE(ipv6.has_value());
    EXPECT_EQ(ipv6->Endereco.ss_family, AF_INET6);
}

// ---------------------------------------------------------------- clock frame

TEST(QuadroHorario, XHoraMinutoEByteDeVerificacao) {
    // The frame is 'X', two hour digits, two minute digits and a check byte. For 23:59: 0x58^0x32
    // = 0x6A, ^0x33 = 0x59, ^0x35 = 0x6C, ^0x39 = 0x55, and AND 0x3F gives 0x15.
    const std::pair<QTime, QByteArray> casos[] = {
        {QTime(9, 5), QByteArray("X0905\x14")},  // 'X'^'0'^'9'^'0'^'5' = 0x54, AND 0x3F = 0x14
        {QTime(0, 0), QByteArray("X0000\x18")},  // 0x58 AND 0x3F
        {QTime(23, 59), QByteArray("X2359\x15")},
        {QTime(13, 7, 59, 999), QByteArray("X1307\x1D")},  // seconds do not count
    };
    for (const auto& [hora, quadro] : casos) {
        // Comparing as hex makes the unprintable check byte readable in a failure message.
        EXPECT_EQ(MontarQuadroHorario(hora).toHex(), quadro.toHex()) << hora.toString().toStdString();
    }
    // An invalid QTime yields an empty frame, not a frame with garbage digits.
    EXPECT_TRUE(MontarQuadroHorario(QTime()).isEmpty());
}

// ---------------------------------------------------------------- remote module state

TEST(EstadoModuloRemoto, TextosDasEntradas) {
    TEstadoModuloRemoto estado;
    // The first byte is input S1 and the second is S2. An answer marks both as found: both are
    // blue with an empty status, and S2 still gets the rest text while at 0.
    estado.ReceberDadosModuloRemoto("10");
    EXPECT_EQ(estado.RetornaModuloRemotoS1(), "1");
    EXPECT_EQ(estado.RetornaModuloRemotoS2(), "0");
    EXPECT_EQ(estado.RetornaModuloRemotoCorS1(), "clBlue");
    EXPECT_EQ(estado.RetornaModuloRemotoRepousoS2(), QStringLiteral(" - Repouso"));
    EXPECT_EQ(estado.RetornaModuloRemotoStatusS1(), "");

    // Zeroing sets both inputs to "0" and red, clears the rest text and sets the not-found status.
    estado.ZerarProtocoloModuloRemoto();
    EXPECT_EQ(estado.RetornaModuloRemotoS1(), "0");
    EXPECT_EQ(estado.RetornaModuloRemotoCorS2(), "clRed");
    EXPECT_EQ(estado.RetornaModuloRemotoRepousoS1(), "");
    EXPECT_EQ(estado.RetornaModuloRemotoStatusS2(), QStringLiteral(" - Não Localizado"));

    // an answer with no reading: red, yet counted as found
    estado.ReceberDadosModuloRemoto(QByteArray());
    EXPECT_EQ(estado.RetornaModuloRemotoCorS1(), "clRed");
    EXPECT_EQ(estado.RetornaModuloRemotoStatusS1(), "");
    // a byte that is not a digit reads as 0
    estado.ReceberDadosModuloRemoto("x1");
    EXPECT_EQ(estado.RetornaModuloRemotoS1(), "0");
    EXPECT_EQ(estado.RetornaModuloRemotoS2(), "1");
}

// One parameter for the module inputs test: the answer, or a zeroed state, and the inputs expected
// for S1 and S2.
struct CasoEntradas {
    const char* nome;
    QByteArray resposta;
    bool zerado;  // the state after ZerarProtocoloModuloRemoto instead of an answer
    TEntradaModulo s1;
    TEntradaModulo s2;
};

// Lets gtest print the case name instead of the raw bytes of the struct.
void PrintTo(const CasoEntradas& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class EntradasModulo : public ::testing::TestWithParam<CasoEntradas> {};

// The inputs handed to the alert rules and the page carry the same state, colour and found flag as the
// texts the module state gives.
TEST_P(EntradasModulo, EstadoCorELocalizado) {
    const CasoEntradas& c = GetParam();
    TEstadoModuloRemoto estado;
    // Starting from "11" shows that a later answer or zeroing overwrites both inputs.
    estado.ReceberDadosModuloRemoto("11");
    if (c.zerado) {
        estado.ZerarProtocoloModuloRemoto();
    } else {
        estado.ReceberDadosModuloRemoto(c.resposta);
    }
    const TEntradasModuloRemoto e = estado.Entradas();
    EXPECT_EQ(e.S1.Estado, c.s1.Estado);
    EXPECT_EQ(e.S1.Cor, c.s1.Cor);
    EXPECT_EQ(e.S1.Localizado, c.s1.Localizado);
    EXPECT_EQ(e.S2.Estado, c.s2.Estado);
    EXPECT_EQ(e.S2.Cor, c.s2.Cor);
    EXPECT_EQ(e.S2.Localizado, c.s2.Localizado);
    // The found flag is checked against two different getters: the rest text of S1 must be
    // non-empty and the status text of S2 must be empty.
    EXPECT_EQ(e.S1.Localizado, !estado.RetornaModuloRemotoRepousoS1().isEmpty());
    EXPECT_EQ(e.S2.Localizado, estado.RetornaModuloRemotoStatusS2().isEmpty());
}

// The last argument names each instantiation after its nome, so failures read as
// EntradasModulo/s1_acionada and so on.
INSTANTIATE_TEST_SUITE_P(
    Casos, EntradasModulo,
    ::testing::Values(
        CasoEntradas{"s1_acionada", "10", false, {"1", "clBlue", true}, {"0", "clBlue", true}},
        CasoEntradas{"s2_acionada", "01", false, {"0", "clBlue", true}, {"1", "clBlue", true}},
        CasoEntradas{"sem_leitura", QByteArray(), false, {"0", "clRed", true}, {"0", "clRed", true}},
        CasoEntradas{"zerado", QByteArray(), true, {"0", "clRed", false}, {"0", "clRed", false}}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------- dialer frames

TEST(ProtocoloDiscador, PedidosETextos) {
    // The request is the command letter followed by the digit group. A letter outside 7-bit ASCII,
    // such as U+00E9, is written as '?'.
    EXPECT_EQ(TProtocoloDiscador::MontarPedido('P', TProtocoloDiscador::kDigitosAcionar), "P1110");
    EXPECT_EQ(TProtocoloDiscador::MontarPedido('P', TProtocoloDiscador::kDigitosVerificar), "P3330");
    EXPECT_EQ(TProtocoloDiscador::MontarPedido(QChar(0x00E9), "3330"), "?3330");
    // A 'P' answer counts as a reply, while an 'X' answer and an empty one do not.
    EXPECT_TRUE(TProtocoloDiscador::Respondeu("P4440"));
    EXPECT_FALSE(TProtocoloDiscador::Respondeu("X4440"));
    EXPECT_FALSE(TProtocoloDiscador::Respondeu(""));
    EXPECT_EQ(TProtocoloDiscador::TextoVerificacao(true), "Localizado - Em repouso.");
    EXPECT_EQ(TProtocoloDiscador::TextoVerificacao(false), QStringLiteral("Não localizado."));
    EXPECT_EQ(TProtocoloDiscador::TextoAcionamento(true), "Localizado - Discando....");
    EXPECT_EQ(TProtocoloDiscador::TextoAcionamento(false),
              QStringLiteral("Não localizado - Tentando acionar..."));
}

}  // namespace
