/*
 * Tests for TTesteDispositivo. Tipo maps the case-sensitive first letter of the type text to a
 * device kind, and Porta parses a port with surrounding blanks or throws runtime_error quoting the
 * text. Executar, run against a simulator fixture, reads one device and returns 200, or 401 for an
 * unknown type. The fixture records what Executar asks through its callbacks: the rotation target,
 * the number of dialer stops and each sensor read with its arguments. Every run with a known type
 * stops the dialer once and leaves the device's connection closed, even when the port is invalid.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "SuiteSimulador.h"
#include "TesteDispositivo.h"

namespace {

using TTipo = TTesteDispositivo::TTipo;

struct CasoTipo {
    const char* nome;
    const char* tipo;
    TTipo esperado;
};

void PrintTo(const CasoTipo& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class TipoTeste : public ::testing::TestWithParam<CasoTipo> {};

// Only the first letter counts, and case matters: lower-case 'a' is a sensor, while upper-case 'P'
// and 'R' are the dialer and the module.
TEST_P(TipoTeste, PelaPrimeiraLetra) {
    EXPECT_EQ(TTesteDispositivo::Tipo(QString::fromUtf8(GetParam().tipo)), GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(Casos, TipoTeste,
                         ::testing::Values(CasoTipo{"sensor", "a", TTipo::Sensor},
                                           CasoTipo{"sensor_com_resto", "abc", TTipo::Sensor},
                                           CasoTipo{"sensor_maiusculo", "A", TTipo::Nenhum},
                                           CasoTipo{"discador", "P", TTipo::Discador},
                                           CasoTipo{"discador_minusculo", "p", TTipo::Nenhum},
                                           CasoTipo{"modulo", "R", TTipo::ModuloRemoto},
                                           CasoTipo{"vazio", "", TTipo::Nenhum},
                                           CasoTipo{"desconhecido", "x", TTipo::Nenhum}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(PortaTeste, NumeroInteiroComBrancos) {
    EXPECT_EQ(TTesteDispositivo::Porta("8204"), 8204);
    EXPECT_EQ(TTesteDispositivo::Porta(" 8205 "), 8205);
}

// The empty text and a decimal number are refused the same way as letters, with the value quoted
// in the message.
TEST(PortaTeste, TextoQueNaoEhNumeroFalhaComOTextoDoValor) {
    for (const QString& porta : {QStringLiteral("abc"), QString(), QStringLiteral("82.04")}) {
        try {
            TTesteDispositivo::Porta(porta);
            ADD_FAILURE() << "sem erro para '" << porta.toStdString() << "'";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), "'" + porta + "' is not a valid integer value");
        }
    }
}

// Tests against the device simulator: sensor 1, the dialer and the module on a free 127.a.b block.
class TesteDispositivoSimulado : public TSuiteSimulador<TesteDispositivoSimulado> {
  public:
    static constexpr const char* kCenario = R"({"rede": "auto",
            "sensores": [{"numero": 1, "temperatura": 23.5, "umidade": 61}],
            "discador": {}, "modulo": {"entradas": "10"}})";

  protected:
    void SetUp() override {
        TSuiteSimulador::SetUp();
        Sim().Executar("ZERAR");
    }
    // Closing the connections here keeps a connection opened by one test from being seen by the
    // next.
    void TearDown() override { socks.FecharConexao(); }

    // The three callbacks, in order, record the rotation target, count dialer stops, and record
    // each sensor read before forwarding it to socks.LerSensor and returning its result.
    TTesteDispositivo::TAcoes Acoes() {
        return {[this](int sensor) { rodizio = sensor; }, [this] { ++paradasDiscador; },
                [this](int sensor, const QString& ip, int porta, const QString& status) {
                    lidos << QStringLiteral("%1 %2 %3 %4").arg(sensor).arg(ip).arg(porta).arg(status);
                    return socks.LerSensor(sensor, ip, porta, status, [] {});
                }};
    }

    // A value of -1 means Executar never set the rotation.
    int rodizio = -1;
    int paradasDiscador = 0;
    QStringList lidos;
};

TEST_F(TesteDispositivoSimulado, SensorLidoNaLinhaUmEConexaoFechada) {
    TTesteDispositivo teste(socks, Acoes());
    const QString ip = Sim().EnderecoSensor(1);
    // Blanks around the address and port are accepted, and the sensor is read with status "S".
    EXPECT_EQ(teste.Executar("a", " " + ip + " ", " 8204"), 200);
    EXPECT_EQ(lidos, QStringList{"1 " + ip + " 8204 S"});
    EXPECT_EQ(rodizio, 1);
    EXPECT_EQ(paradasDiscador, 1);
    EXPECT_EQ(Sim().PedidosSensor(1), 1);
    EXPECT_FALSE(socks.ConexaoAberta(1));
}

TEST_F(TesteDispositivoSimulado, PortaInvalidaFalhaEFechaAsConexoes) {
    const QString ip = Sim().EnderecoSensor(1);
    // A connection is opened beforehand so the test can show that the failure path closes it.
    ASSERT_TRUE(socks.LerSensor(1, ip, 8204, "S", [] {}));
    ASSERT_TRUE(socks.ConexaoAberta(1));
    TTesteDispositivo teste(socks, Acoes());
    // The exception from the port text leaves Executar after the dialer stop but before any sensor
    // read.
    EXPECT_THROW(teste.Executar("a", ip, "abc"), std::runtime_error);
    EXPECT_TRUE(lidos.isEmpty());
    EXPECT_EQ(paradasDiscador, 1);
    EXPECT_FALSE(socks.ConexaoAberta(1));
}

TEST_F(TesteDispositivoSimulado, DiscadorConsultadoEDesconectado) {
    TTesteDispositivo teste(socks, Acoes());
    EXPECT_EQ(teste.Executar("P", Sim().EnderecoDiscador(), "8205"), 200);
    // The dialer request reaches the simulator asynchronously, so the test waits for it before
    // comparing.
    EXPECT_TRUE(EsperarAte([] { return !Sim().ComandosDiscador().isEmpty(); }));
    EXPECT_EQ(Sim().ComandosDiscador(), QList<QByteArray>{"P3330"});
    EXPECT_EQ(rodizio, 31);
    EXPECT_EQ(paradasDiscador, 1);
    EXPECT_FALSE(socks.ConexaoAberta(99));
}

TEST_F(TesteDispositivoSimulado, ModuloLidoNaSuaPropriaPorta) {
    TTesteDispositivo teste(socks, Acoes());
    // the port given is not used: the module always listens on 8206
    EXPECT_EQ(teste.Executar("R", Sim().EnderecoModulo(), "1"), 200);
    EXPECT_EQ(Sim().PedidosModulo(), 1);
    EXPECT_EQ(socks.RetornaModuloRemotoS1(), "1");
    // A module read never sets the rotation.
    EXPECT_EQ(rodizio, -1);
    EXPECT_EQ(paradasDiscador, 1);
    EXPECT_FALSE(socks.ConexaoAberta(100));
}

TEST_F(TesteDispositivoSimulado, TipoDesconhecidoFalhaSemTocarEmNada) {
    TTesteDispositivo teste(socks, Acoes());
    // An unknown type returns 401 before stopping the dialer or sending any request.
    EXPECT_EQ(teste.Executar("x", Sim().EnderecoSensor(1), "8204"), 401);
    EXPECT_EQ(rodizio, -1);
    EXPECT_EQ(paradasDiscador, 0);
    EXPECT_EQ(Sim().PedidosSensor(1), 0);
}

}  // namespace
