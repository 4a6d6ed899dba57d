/*
 * Drives TFDMLerSocks against the suite's shared device simulator and checks what each step leaves
 * behind: the fields copied out through the Retorna* getters inside the update callback, the
 * simulator's counts of requests, connections and frames, which connections stay open, and the
 * lines written to LogSocks.txt. Each test sets the simulated devices with Sim().Executar before
 * calling the reader. TearDown puts every sensor, the dialer and the module back to their
 * defaults, so tests can run in any order. Parameterised suites cover the answer formats of
 * sensors, module and dialer, and plain tests cover reuse, reconnection, address checks, threads,
 * the clock broadcast and the trace file.
 */
#include <atomic>
#include <future>
#include <thread>

#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "Cp1252.h"
#include "SinalParada.h"
#include "SuiteSimulador.h"

namespace {

// The character the reader writes in every digit position of a reading whose probe bytes are not
// usable, as the falha_da_sonda and sonda_com_byte_acima_de_7_bits cases expect.
const QString kFalha(QChar(0x00FF));
// Trace texts that follow the "SensorN - Ip <ip> - " prefix; a read error is followed directly by
// its detail, such as "Read timed out." or the answer received.
const QString kErroLeitura = QStringLiteral("Erro de leitura (timeout leitura) Valor:");
const QString kErroConexao = QStringLiteral("Erro de conexao (timeout conexão)");

// One simulator for the whole suite: sensors 1 to 6, the dialer and the module on a free 127.a.b block.
// Each test resets what it changes.
class DispositivosSimulados : public TSuiteSimulador<DispositivosSimulados> {
  public:
    // Sensors 3 and 4 carry the same number for temperature and humidity, so the interleaving test
    // can check both fields against one string; sensors 5 and 6 take the simulator's own values,
    // and the module starts with the inputs that TearDown restores.
    static constexpr const char* kCenario = R"({"rede": "auto",
            "sensores": [{"numero": 1, "temperatura": 23.5, "umidade": 61},
                         {"numero": 2, "temperatura": -5.1, "umidade": 40.2},
                         {"numero": 3, "temperatura": 11.1, "umidade": 11.1},
                         {"numero": 4, "temperatura": 22.2, "umidade": 22.2},
                         {"numero": 5}, {"numero": 6}],
            "discador": {}, "modulo": {"entradas": "00"}})";

  protected:
    void SetUp() override {
        TSuiteSimulador::SetUp();
        // Tracing is on for every test because most tests compare the trace file; the trace-file
        // test turns it off itself.
        socks.DebugSocks(true);
    }
    void TearDown() override {
        // The reader's connections are closed before the devices are reset, so the next test
        // connects afresh and its connection counts start from its own first read.
        socks.FecharConexao();
        for (int n = 1; n <= 6; ++n) {
            Sim().Executar(QStringLiteral("SENSOR %1 RESPOSTA PADRAO").arg(n));
            Sim().Executar(QStringLiteral("SENSOR %1 COMPORTAMENTO normal").arg(n));
        }
        Sim().Executar("DISCADOR RESPOSTA PADRAO");
        Sim().Executar("DISCADOR COMPORTAMENTO normal");
        Sim().Executar("MODULO COMPORTAMENTO normal");
        Sim().Executar("MODULO ENTRADAS 00");
        // Runs after all the behaviour resets; the tests that follow expect request and connection
        // counts such as PedidosSensor(1) to start from zero.
        Sim().Executar("ZERAR");
        if (HasFailure()) {
            // Only the last 4000 characters of the simulator's log are shown, enough for the
            // failing test's exchanges.
            std::cerr << "--- simulador ---\n" << Sim().Log().right(4000).toStdString() << std::endl;
        }
    }
    // The trace lines without their time stamp (which is checked on the way).
    QStringList Trace() const {
        // The stamp "dd/dd/dddd dd:dd:dd:ddd " is 2+1+2+1+4+1+2+1+2+1+2+1+3+1 = 24 characters,
        // which is why each line is cut with mid(24) below.
        static const QRegularExpression carimbo(
            QStringLiteral("^\\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2}:\\d{2}:\\d{3} "));
        QStringList textos;
        for (const QString& linha : pasta.LerLinhas("LogSocks.txt")) {
            // A line without the stamp counts as a test failure, but its text is still kept so the
            // caller's comparison shows it.
            EXPECT_TRUE(carimbo.match(linha).hasMatch()) << linha.toStdString();
            textos << linha.mid(24);
        }
        return textos;
    }

    // A copy of the reader's shared fields taken inside the update callback, where they belong to
    // this step; after the callback another step or thread may overwrite them.
    struct TLeitura {
        bool Sucesso = false;
        QString Sinal, Temperatura, Umidade;
        bool SemLeitorTemperatura = false, SemLeitorUmidade = false;
        // How many times the callback ran; the tests expect exactly one call per step, whether the
        // read succeeded, failed or was skipped.
        int Chamadas = 0;
    };
    // Port 8204 and status "S" are the defaults because that is the usual monitored sensor; other
    // statuses change the marker left on failure.
    TLeitura Ler(int sensor, const QString& ip, int porta = 8204, const QString& status = "S") {
        TLeitura leitura;
        leitura.Sucesso = socks.LerSensor(sensor, ip, porta, status, [&] {
            ++leitura.Chamadas;
            leitura.Sinal = socks.RetornaSinalTemp();
            leitura.Temperatura = socks.RetornaVlrTemperatura();
            leitura.Umidade = socks.RetornaVlrUmidade();
            leitura.SemLeitorTemperatura = socks.SemLeitorTemperatura();
            leitura.SemLeitorUmidade = socks.SemLeitorUmidade();
        });
        return leitura;
    }
};

// ---------------------------------------------------------------- the answer on the wire

struct CasoResposta {
    const char* nome;
    // Passed to the simulator's SENSOR n RESPOSTA command, which sends these bytes as the sensor's
    // whole answer.
    const char* bytes;  // as the simulator's control channel takes them (\xHH escapes)
    const char* status;
    bool sucesso;
    QString sinal, temperatura, umidade;
    bool semLeitor;
    // Example: the nove_bytes case expects "Erro de leitura (timeout leitura) Valor:Read timed
    // out." after that prefix.
    QString trace;  // after the prefix "Sensor1 - Ip <ip> - "; empty: no trace line
    // Whether the reader still holds sensor 1's connection after the step.
    bool conexaoAberta;
};

// Makes googletest print only the case name instead of dumping the struct's bytes when a case
// fails.
void PrintTo(const CasoResposta& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class RespostaSensor : public DispositivosSimulados, public ::testing::WithParamInterface<CasoResposta> {};

TEST_P(RespostaSensor, CamposMarcadoresETrace) {
    const CasoResposta& caso = GetParam();
    const QString ip = Sim().EnderecoSensor(1);
    // The fixed answer replaces the sensor's normal reply; TearDown puts the normal reply back.
    ASSERT_TRUE(Sim().Executar(QStringLiteral("SENSOR 1 RESPOSTA ") + caso.bytes));

    const TLeitura leitura = Ler(1, ip, 8204, caso.status);
    EXPECT_EQ(leitura.Sucesso, caso.sucesso);
    EXPECT_EQ(leitura.Chamadas, 1);
    EXPECT_EQ(leitura.Sinal, caso.sinal);
    EXPECT_EQ(leitura.Temperatura, caso.temperatura);
    EXPECT_EQ(leitura.Umidade, caso.umidade);
    EXPECT_EQ(leitura.SemLeitorTemperatura, caso.semLeitor);
    EXPECT_EQ(leitura.SemLeitorUmidade, caso.semLeitor);
    // Exactly one request even for a bad answer: the reader does not retry within a step.
    EXPECT_EQ(Sim().PedidosSensor(1), 1);
    const QStringList esperado =
        caso.trace.isEmpty() ? QStringList() : QStringList{"Sensor1 - Ip " + ip + " - " + caso.trace};
    EXPECT_EQ(Trace(), esperado);
    // Of these cases only the time-out (nove_bytes) closes the connection; an answer of the full
    // length with the wrong first byte leaves it open.
    EXPECT_EQ(socks.ConexaoAberta(1), caso.conexaoAberta);
}

// Worked case: "A+235c610c" gives sign "+", temperature "+23.5" and humidity "61.0". On failure
// the marker is "A" with status "S" and "B" with status "X". Unprintable answer bytes are traced
// as "?", ten of them for the ten bytes of lixo_com_quebra_de_linha. In
// sonda_com_byte_acima_de_7_bits a "-" on the wire still leaves sign "+" once the probe bytes are
// found unusable.
INSTANTIATE_TEST_SUITE_P(
    Casos, RespostaSensor,
    ::testing::Values(
        CasoResposta{"valida", "A+235c610c", "S", true, "+", "+23.5", "61.0", false, "", true},
        CasoResposta{"negativa", "A-051c402c", "S", true, "-", "-05.1", "40.2", false, "", true},
        CasoResposta{"mais_no_terceiro_byte", "A++35c610c", "S", true, "+", "+3.5", "61.0", false, "", true},
        CasoResposta{"falha_da_sonda", "A+\\xFF\\xFF\\xFFc\\xFF\\xFF\\xFFc", "S", true, "+",
                     "+" + kFalha + kFalha + "." + kFalha, kFalha + kFalha + "." + kFalha, true, "", true},
        CasoResposta{"sonda_com_byte_acima_de_7_bits", "A-\\x80\\x41\\x42c123c", "S", true, "+",
                     "+" + kFalha + kFalha + "." + kFalha, kFalha + kFalha + "." + kFalha, true, "", true},
        CasoResposta{"nove_bytes", "A+235c610", "S", false, "A", "A", "A", false,
                     kErroLeitura + "Read timed out.", false},
        CasoResposta{"primeiro_byte_nao_A", "B+235c610c", "S", false, "A", "A", "A", false,
                     kErroLeitura + "B+235c610c", true},
        CasoResposta{"primeiro_byte_nao_A_status_X", "B+235c610c", "X", false, "B", "B", "B", false,
                     kErroLeitura + "B+235c610c", true},
        CasoResposta{"lixo_com_quebra_de_linha", "\\x0D\\x0A\\x00\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF", "S",
                     false, "A", "A", "A", false, kErroLeitura + "??????????", true}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------- the read step

TEST_F(DispositivosSimulados, LeituraDoValorSimuladoEReusoDaConexao) {
    const QString ip = Sim().EnderecoSensor(1);
    // The first read also opens sensor 1's connection, which the second read must reuse.
    const TLeitura primeira = Ler(1, ip);
    ASSERT_TRUE(primeira.Sucesso);
    EXPECT_EQ(primeira.Temperatura, "+23.5");
    EXPECT_EQ(primeira.Umidade, "61.0");

    // Values -7.25 and 99.94 come back as "-07.3" and "99.9": one decimal place and a two-digit
    // integer part padded with zero.
    ASSERT_TRUE(Sim().Executar("SENSOR 1 VALOR -7.25 99.94"));
    const TLeitura segunda = Ler(1, ip);
    ASSERT_TRUE(segunda.Sucesso);
    EXPECT_EQ(segunda.Temperatura, "-07.3");
    EXPECT_EQ(segunda.Umidade, "99.9");
    EXPECT_EQ(Sim().ConexoesSensor(1), 1);  // the open connection was reused
    EXPECT_TRUE(Trace().isEmpty());
}

TEST_F(DispositivosSimulados, SeparadorDecimalDoProcesso) {
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const TLeitura leitura = Ler(2, Sim().EnderecoSensor(2));
    // The locale is restored before the assertions, so a failing ASSERT cannot leave Brazilian
    // Portuguese as the default for later tests.
    QLocale::setDefault(anterior);
    ASSERT_TRUE(leitura.Sucesso);
    EXPECT_EQ(leitura.Temperatura, "-05,1");
    EXPECT_EQ(leitura.Umidade, "40,2");
}

TEST_F(DispositivosSimulados, CondicoesDoPassoDeLeitura) {
    const QString ip = Sim().EnderecoSensor(5);
    QString comBrancos = ip;
    comBrancos.insert(comBrancos.lastIndexOf('.') + 1, "  ").insert(4, ' ');
    struct Caso {
        QString ip;
        int porta;
        QString status;
        bool contatado;
        bool sucesso;
        QString marcador;  // sign after the step
    };
    // Worked rule: status "N", port 0, an empty address or a blank mask skips the step without
    // contacting the sensor; a skipped step leaves "B" for status "N" or "X" and "A" for status
    // "S".
    const Caso casos[] = {
        {ip, 8204, "S", true, true, "+"},      {comBrancos, 8204, "S", true, true, "+"},
        {ip, 1, "X", true, true, "+"},  // the port only has to be non-zero
        {ip, 8204, "N", false, false, "B"},    {ip, 0, "S", false, false, "A"},
        {"", 8204, "S", false, false, "A"},    {"   .   .   .   ", 8204, "S", false, false, "A"},
        {"...", 8204, "X", false, false, "B"},
    };
    for (const Caso& caso : casos) {
        // Each case starts without an open connection, so a contacted case really connects rather
        // than reusing an earlier one.
        socks.FecharConexao();
        const int antes = Sim().PedidosSensor(5);
        const TLeitura leitura = Ler(5, caso.ip, caso.porta, caso.status);
        const QString onde = caso.ip + "/" + QString::number(caso.porta) + "/" + caso.status;
        EXPECT_EQ(leitura.Sucesso, caso.sucesso) << onde.toStdString();
        EXPECT_EQ(leitura.Sinal, caso.marcador) << onde.toStdString();
        EXPECT_EQ(leitura.Chamadas, 1) << onde.toStdString();
        EXPECT_EQ(Sim().PedidosSensor(5) - antes, caso.contatado ? 1 : 0) << onde.toStdString();
    }
    // Skipped steps write no trace line at all.
    EXPECT_TRUE(Trace().isEmpty());
}

TEST_F(DispositivosSimulados, EnderecosQueNaoSaoIpFalhamNaConexao) {
    // Unlike the blank addresses above, these are not skipped: each is tried and fails as a
    // connection error.
    for (const char* ip : {"abc", "999.1.1.1", "1.2.3", "127.0.0.1;rm"}) {
        const TLeitura leitura = Ler(6, ip, 8204, "S");
        EXPECT_FALSE(leitura.Sucesso) << ip;
        EXPECT_EQ(leitura.Sinal, "A");
    }
    const QStringList trace = Trace();
    ASSERT_EQ(trace.size(), 4);
    // The trace repeats the address exactly as it was given, including the ";rm" suffix.
    EXPECT_EQ(trace[0], "Sensor6 - Ip abc - " + kErroConexao);
    EXPECT_EQ(trace[3], "Sensor6 - Ip 127.0.0.1;rm - " + kErroConexao);
    EXPECT_FALSE(socks.ConexaoAberta(6));
}

TEST_F(DispositivosSimulados, SensorInalcancavel) {
    const QString ip = Sim().EnderecoSensor(3);
    // nao_escuta makes the sensor refuse connections, so both steps below fail at connecting.
    ASSERT_TRUE(Sim().Executar("SENSOR 3 COMPORTAMENTO nao_escuta"));
    const TLeitura semSensor = Ler(3, ip, 8204, "S");
    EXPECT_FALSE(semSensor.Sucesso);
    EXPECT_EQ(semSensor.Sinal, "A");
    const TLeitura naoMonitorado = Ler(3, ip, 8204, "X");
    // Status "X" changes only the marker; the attempt and the trace line are the same.
    EXPECT_EQ(naoMonitorado.Sinal, "B");
    EXPECT_EQ(Trace(), QStringList({"Sensor3 - Ip " + ip + " - " + kErroConexao,
                                    "Sensor3 - Ip " + ip + " - " + kErroConexao}));
    // A failed connection leaves no connection held for sensor 3.
    EXPECT_FALSE(socks.ConexaoAberta(3));

    // back on the network, the next step reads again
    ASSERT_TRUE(Sim().Executar("SENSOR 3 COMPORTAMENTO normal"));
    EXPECT_TRUE(Ler(3, ip).Sucesso);
}

TEST_F(DispositivosSimulados, FalhasDeLeituraFechamAConexaoEAProximaReconecta) {
    const QString ip = Sim().EnderecoSensor(4);
    const QString prefixo = "Sensor4 - Ip " + ip + " - " + kErroLeitura;
    struct Caso {
        const char* comportamento;
        QString trace;  // start of the trace line after the prefix
    };
    const Caso casos[] = {
        {"sem_resposta", "Read timed out."},
        {"lento 8000", "Read timed out."},
        {"fecha_ao_conectar", ""},  // closed or reset, as the peer's stack reports it
    };
    // Each failure closes the connection, so every case begins with a new one; the trace is read
    // again after each case and its last line checked.
    for (const Caso& caso : casos) {
        ASSERT_TRUE(Sim().Executar(QStringLiteral("SENSOR 4 COMPORTAMENTO ") + caso.comportamento));
        const TLeitura leitura = Ler(4, ip);
        EXPECT_FALSE(leitura.Sucesso) << caso.comportamento;
        EXPECT_EQ(leitura.Sinal, "A");
        EXPECT_FALSE(socks.ConexaoAberta(4)) << caso.comportamento;
        const QStringList trace = Trace();
        ASSERT_FALSE(trace.isEmpty());
        EXPECT_TRUE(trace.last().startsWith(prefixo + caso.trace)) << trace.last().toStdString();
    }
    ASSERT_TRUE(Sim().Executar("SENSOR 4 COMPORTAMENTO normal"));
    // Once normal again, the read succeeds and its connection is kept for the next step.
    EXPECT_TRUE(Ler(4, ip).Sucesso);
    EXPECT_TRUE(socks.ConexaoAberta(4));
}

TEST_F(DispositivosSimulados, ConexaoFechadaPeloSensorEntreCiclosEReaberta) {
    const QString ip = Sim().EnderecoSensor(1);
    ASSERT_TRUE(Ler(1, ip).Sucesso);
    // the sensor drops every connection (and comes back at once)
    ASSERT_TRUE(Sim().Executar("SENSOR 1 COMPORTAMENTO nao_escuta"));
    ASSERT_TRUE(Sim().Executar("SENSOR 1 COMPORTAMENTO normal"));
    EXPECT_TRUE(Ler(1, ip).Sucesso);
    // The dead connection is noticed and replaced without a trace line: two connections over the
    // test, and the second read still succeeds.
    EXPECT_EQ(Sim().ConexoesSensor(1), 2);
    EXPECT_TRUE(Trace().isEmpty());
}

// After a configuration change moves sensor 1 to another address, the connection still open to the old
// address must not be read as if it were the new device.
TEST_F(DispositivosSimulados, EnderecoNovoNaoReusaConexaoDoAntigo) {
    // Connections are kept per sensor number, so this leaves sensor 1's connection open to sensor
    // 1's own address.
    ASSERT_EQ(Ler(1, Sim().EnderecoSensor(1)).Temperatura, "+23.5");
    const TLeitura leitura = Ler(1, Sim().EnderecoSensor(2));
    ASSERT_TRUE(leitura.Sucesso);
    EXPECT_EQ(leitura.Temperatura, "-05.1");
    // Sensor 1 was asked once, by the first read only; reading sensor 1's number at sensor 2's
    // address had to reconnect.
    EXPECT_EQ(Sim().PedidosSensor(1), 1);
    EXPECT_EQ(Sim().PedidosSensor(2), 1);
}

TEST_F(DispositivosSimulados, NumeroDeSensorForaDaFaixaNaoContataNinguem) {
    const QString ip = Sim().EnderecoSensor(1);
    // 99 and 100 are the numbers whose connections the dialer and the module use, so sensor reads
    // must refuse them as well.
    for (int numero : {0, -1, 31, 99, 100}) {
        EXPECT_FALSE(Ler(numero, ip).Sucesso) << numero;
        // The lower-level read refuses the same numbers before any connection is made.
        EXPECT_FALSE(socks.LerDadosIndy(numero, 5000, 2000, ip).Sucesso);
    }
    EXPECT_EQ(Sim().PedidosSensor(1), 0);
    EXPECT_TRUE(Trace().isEmpty());
}

TEST_F(DispositivosSimulados, FecharConexaoFechaTodas) {
    ASSERT_TRUE(Ler(1, Sim().EnderecoSensor(1)).Sucesso);
    ASSERT_TRUE(Ler(2, Sim().EnderecoSensor(2)).Sucesso);
    ASSERT_TRUE(socks.LerModuloRemotoPasso(Sim().EnderecoModulo(), 8206));
    EXPECT_TRUE(socks.ConexaoAberta(1));
    // The module's read step leaves its connection open under number 100.
    EXPECT_TRUE(socks.ConexaoAberta(100));
    socks.FecharConexao();
    for (int n : {1, 2, 99, 100}) {
        EXPECT_FALSE(socks.ConexaoAberta(n)) << n;
    }
    // The fixed list of connection names runs from ttyTCPClient1 to ttyTCPClient100, 32 names in
    // all.
    EXPECT_EQ(TFDMLerSocks::NomesConexoes().size(), 32);
    EXPECT_EQ(TFDMLerSocks::NomesConexoes().first(), "ttyTCPClient1");
    EXPECT_EQ(TFDMLerSocks::NomesConexoes().last(), "ttyTCPClient100");
}

// Two threads read two sensors with different values at once; each row update must see its own
// sensor's answer, never the other's.
TEST_F(DispositivosSimulados, LeituraEAtualizacaoNaoSeIntercalam) {
    const QString ip3 = Sim().EnderecoSensor(3);
    const QString ip4 = Sim().EnderecoSensor(4);
    std::atomic<int> erradas{0};
    std::atomic<int> lidas{0};
    // Sensors 3 and 4 send the same digits for both fields, so humidity is the expected
    // temperature without its sign: "+11.1" gives "11.1".
    auto ler = [&](int sensor, const QString& ip, const QString& esperado) {
        for (int i = 0; i < 25; ++i) {
            socks.LerSensor(sensor, ip, 8204, "S", [&] {
                // Yielding inside the callback widens the window in which the other thread could
                // overwrite the shared fields.
                std::this_thread::yield();
                if (socks.RetornaVlrTemperatura() != esperado ||
                    socks.RetornaVlrUmidade() != esperado.mid(1)) {
                    ++erradas;
                }
                ++lidas;
            });
        }
    };
    std::thread a(ler, 3, ip3, QStringLiteral("+11.1"));
    std::thread b(ler, 4, ip4, QStringLiteral("+22.2"));
    a.join();
    b.join();
    // 2 threads × 25 reads, each calling the callback once.
    EXPECT_EQ(lidas.load(), 50);
    EXPECT_EQ(erradas.load(), 0);
}

TEST_F(DispositivosSimulados, PausaDepoisDaLeituraFicaForaDoMutex) {
    TTemposDispositivos tempos = TemposTeste();
    // A 3000 ms pause after each read; the rest of the times stay short.
    tempos.DelayLeitura = 3000;
    TFDMLerSocks lento(tempos);
    const QString ip = Sim().EnderecoSensor(1);
    std::promise<void> atualizou;
    std::future<void> atualizado = atualizou.get_future();
    std::thread leitor([&] { lento.LerSensor(1, ip, 8204, "S", [&] { atualizou.set_value(); }); });
    const bool chegou = atualizado.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    EXPECT_TRUE(chegou) << "a leitura não atualizou a linha";
    if (chegou) {
        // while the reader sleeps its pause, the fields are free for others
        lento.ZerarProtocolo();
        EXPECT_EQ(lento.RetornaSinalTemp(), " ");
    }
    // The reader thread returns once its pause is over.
    leitor.join();
}

// ---------------------------------------------------------------- remote module

struct CasoModulo {
    const char* nome;
    // Two characters, one per input, passed to MODULO ENTRADAS: "10" means input 1 on and input 2
    // off.
    const char* entradas;
    bool sucesso;
    QString s1, s2, cor, repouso, status;
    QString trace;  // after "Sensor1 - Ip <ip> - "
};

void PrintTo(const CasoModulo& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class RespostaModulo : public DispositivosSimulados, public ::testing::WithParamInterface<CasoModulo> {};

TEST_P(RespostaModulo, EstadoETrace) {
    const CasoModulo& caso = GetParam();
    const QString ip = Sim().EnderecoModulo();
    ASSERT_TRUE(Sim().Executar(QStringLiteral("MODULO ENTRADAS ") + caso.entradas));
    // The module is read on port 8206 and its connection is kept as number 100.
    EXPECT_EQ(socks.LerModuloRemotoPasso(ip, 8206), caso.sucesso);
    EXPECT_EQ(socks.RetornaModuloRemotoS1(), caso.s1);
    EXPECT_EQ(socks.RetornaModuloRemotoS2(), caso.s2);
    EXPECT_EQ(socks.RetornaModuloRemotoCorS1(), caso.cor);
    EXPECT_EQ(socks.RetornaModuloRemotoCorS2(), caso.cor);
    EXPECT_EQ(socks.RetornaModuloRemotoRepousoS1(), caso.repouso);
    EXPECT_EQ(socks.RetornaModuloRemotoRepousoS2(), caso.repouso);
    EXPECT_EQ(socks.RetornaModuloRemotoStatusS1(), caso.status);
    EXPECT_EQ(socks.RetornaModuloRemotoStatusS2(), caso.status);
    EXPECT_EQ(Sim().PedidosModulo(), 1);
    const QStringList esperado =
        caso.trace.isEmpty() ? QStringList() : QStringList{"Sensor1 - Ip " + ip + " - " + caso.trace};
    EXPECT_EQ(Trace(), esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RespostaModulo,
    ::testing::Values(CasoModulo{"s1_acionada", "10", true, "1", "0", "clBlue", " - Repouso", "", ""},
                      CasoModulo{"repouso", "00", true, "0", "0", "clBlue", " - Repouso", "", ""},
                      CasoModulo{"as_duas", "11", true, "1", "1", "clBlue", " - Repouso", "", ""},
                      CasoModulo{"invalida", "1x", false, "0", "0", "clRed", "",
                                 QStringLiteral(" - Não Localizado"), kErroLeitura + "1x"},
                      CasoModulo{"um_byte", "1", false, "0", "0", "clRed", "",
                                 QStringLiteral(" - Não Localizado"), kErroLeitura + "Read timed out."}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(DispositivosSimulados, ModuloSemEnderecoOuPortaNaoEContatado) {
    const QString ip = Sim().EnderecoModulo();
    ASSERT_TRUE(Sim().Executar("MODULO ENTRADAS 11"));
    ASSERT_TRUE(socks.LerModuloRemotoPasso(ip, 8206));
    // Each of these is rejected before any contact, yet still resets the module's state to the
    // not-located values.
    for (const auto& [endereco, porta] : {std::pair<QString, int>{"", 8206}, {"   ", 8206}, {ip, 0}}) {
        EXPECT_FALSE(socks.LerModuloRemotoPasso(endereco, porta));
        EXPECT_EQ(socks.RetornaModuloRemotoS1(), "0");
        EXPECT_EQ(socks.RetornaModuloRemotoCorS1(), "clRed");
        EXPECT_EQ(socks.RetornaModuloRemotoStatusS1(), QStringLiteral(" - Não Localizado"));
    }
    // Only the first, valid read reached the module.
    EXPECT_EQ(Sim().PedidosModulo(), 1);
    // blanks around the address only matter for the emptiness test: the text is used as it stands
    EXPECT_FALSE(socks.LerModuloRemotoPasso(" " + ip, 8206));
    // The address with a leading blank is tried as written, so the trace shows two blanks after
    // "Ip" and the attempt fails at connecting.
    EXPECT_EQ(Trace(), QStringList{"Sensor1 - Ip  " + ip + " - " + kErroConexao});
}

TEST_F(DispositivosSimulados, ModuloInalcancavel) {
    const QString ip = Sim().EnderecoModulo();
    ASSERT_TRUE(Sim().Executar("MODULO COMPORTAMENTO nao_escuta"));
    EXPECT_FALSE(socks.LerModuloRemotoPasso(ip, 8206));
    EXPECT_EQ(socks.RetornaModuloRemotoStatusS2(), QStringLiteral(" - Não Localizado"));
    EXPECT_EQ(Trace(), QStringList{"Sensor1 - Ip " + ip + " - " + kErroConexao});
    // A failed connection leaves no module connection open.
    EXPECT_FALSE(socks.ConexaoAberta(100));
}

// ---------------------------------------------------------------- dialer

struct CasoDiscador {
    const char* nome;
    // Actuation sends P1110 and expects P2220; the presence check sends P3330 and expects P4440.
    bool acionar;          // actuation (else presence check)
    const char* resposta;  // fixed answer of the simulated dialer; "" its protocol answers
    const char* comportamento;
    bool sucesso;
    const char* comando;  // what the dialer received
    // A wrong but complete answer fails without a trace line; a silent or short answer fails with
    // a read-error trace.
    bool trace;           // a read error line
};

void PrintTo(const CasoDiscador& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class TrocaDiscador : public DispositivosSimulados, public ::testing::WithParamInterface<CasoDiscador> {};

TEST_P(TrocaDiscador, ResultadoEConexaoSempreFechada) {
    const CasoDiscador& caso = GetParam();
    const QString ip = Sim().EnderecoDiscador();
    if (*caso.resposta) {
        ASSERT_TRUE(Sim().Executar(QStringLiteral("DISCADOR RESPOSTA ") + caso.resposta));
    }
    ASSERT_TRUE(Sim().Executar(QStringLiteral("DISCADOR COMPORTAMENTO ") + caso.comportamento));
    // Both calls take the same leading character 'P' and the dialer's address.
    const bool sucesso = caso.acionar ? socks.AcionarDiscador('P', ip) : socks.VerificarDiscador('P', ip);
    EXPECT_EQ(sucesso, caso.sucesso);
    // The simulator records the received command on its own side, so the test waits for it before
    // comparing.
    EXPECT_TRUE(EsperarAte([] { return !Sim().ComandosDiscador().isEmpty(); }));
    EXPECT_EQ(Sim().ComandosDiscador(), QList<QByteArray>{caso.comando});
    // Whatever the outcome, the dialer's connection (number 99) is never left open.
    EXPECT_FALSE(socks.ConexaoAberta(99));
    const QStringList esperado =
        caso.trace ? QStringList{"Discador 99 - Ip " + ip + " - Erro de leitura (timeout leitura)"}
                   : QStringList();
    EXPECT_EQ(Trace(), esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, TrocaDiscador,
    ::testing::Values(CasoDiscador{"acionar_P2220", true, "", "normal", true, "P1110", false},
                      CasoDiscador{"acionar_recebe_P4440", true, "P4440", "normal", false, "P1110", false},
                      CasoDiscador{"acionar_sem_P_inicial", true, "X2220", "normal", false, "P1110", false},
                      CasoDiscador{"verificar_P4440", false, "", "normal", true, "P3330", false},
                      CasoDiscador{"verificar_recebe_P2220", false, "P2220", "normal", false, "P3330", false},
                      CasoDiscador{"verificar_mudo", false, "", "sem_resposta", false, "P3330", true},
                      CasoDiscador{"verificar_resposta_curta", false, "P44", "normal", false, "P3330", true}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(DispositivosSimulados, DiscadorInalcancavel) {
    const QString ip = Sim().EnderecoDiscador();
    ASSERT_TRUE(Sim().Executar("DISCADOR COMPORTAMENTO nao_escuta"));
    EXPECT_FALSE(socks.VerificarDiscador('P', ip));
    // An empty address is still tried, and its trace line shows nothing between "Ip" and "-".
    EXPECT_FALSE(socks.AcionarDiscador('P', ""));
    EXPECT_EQ(Trace(), QStringList({"Discador 99 - Ip " + ip + " - " + kErroConexao,
                                    "Discador 99 - Ip  - " + kErroConexao}));
    // Disconnecting when nothing is connected must be harmless.
    socks.DesconectarDiscador();
    EXPECT_FALSE(socks.ConexaoAberta(99));
}

TEST_F(DispositivosSimulados, LerDadosDiscadorDevolveARespostaSoQuandoComecaComP) {
    const QString ip = Sim().EnderecoDiscador();
    const TFDMLerSocks::TResposta resposta = socks.LerDadosDiscador(5000, 2000, "P3330", ip);
    EXPECT_TRUE(resposta.Sucesso);
    // With P3330 the simulated dialer answers P4440 by default.
    EXPECT_EQ(resposta.Resposta, "P4440");
    ASSERT_TRUE(Sim().Executar("DISCADOR RESPOSTA Q4440"));
    const TFDMLerSocks::TResposta outra = socks.LerDadosDiscador(5000, 2000, "P3330", ip);
    EXPECT_FALSE(outra.Sucesso);
    // An answer that does not start with "P" counts as failure, and the answer itself is not
    // passed on.
    EXPECT_TRUE(outra.Resposta.isEmpty());
}

// ---------------------------------------------------------------- clock

TEST_F(DispositivosSimulados, HorarioChegaAosSensoresMesmoComUmInalcancavel) {
    // Sensor 2 refuses connections, so the broadcast must carry on past it.
    ASSERT_TRUE(Sim().Executar("SENSOR 2 COMPORTAMENTO nao_escuta"));
    QList<TRegistroSensor> sensores;
    for (int n : {1, 2, 3}) {
        TRegistroSensor sensor;
        sensor.Sensor = n;
        sensor.IP = Sim().EnderecoSensor(n);
        // Sensor 3 has status "N" and still gets the frame: the clock goes to every row.
        sensor.Status = n == 3 ? "N" : "S";  // every row takes part, whatever its status
        sensores << sensor;
    }
    // A blank at index 4 of sensor 3's address must be stripped before connecting.
    sensores[2].IP.insert(4, ' ');  // blanks from the entry mask are dropped
    TRegistroSensor semEndereco;
    semEndereco.Sensor = 4;
    semEndereco.IP = "   .   .   .   ";
    // A row with only the blank entry mask, put between reachable sensors, is skipped without a
    // trace line.
    sensores.insert(1, semEndereco);

    socks.AtualizarHorarioSensores(sensores, QTime(9, 5, 42));

    // the frame reaches the simulator on its own socket: wait for it, then compare
    EXPECT_TRUE(EsperarAte(
        [] { return Sim().QuadrosHorario(1).size() == 1 && Sim().QuadrosHorario(3).size() == 1; }));
    // Both reachable sensors get the same frame for 09:05:42.
    const QByteArray quadro("X0905\x14");
    EXPECT_EQ(Sim().QuadrosHorario(1), QList<QByteArray>{quadro});
    EXPECT_TRUE(Sim().QuadrosHorario(2).isEmpty());
    EXPECT_EQ(Sim().QuadrosHorario(3), QList<QByteArray>{quadro});
    EXPECT_TRUE(Sim().QuadrosHorario(4).isEmpty());
    EXPECT_EQ(Sim().PedidosSensor(1), 0);  // a clock frame is not a reading request
    // The clock broadcast writes its own trace format: "Sensor Ip <ip>" with no sensor number and
    // no blank before the parenthesis.
    EXPECT_EQ(Trace(), QStringList{"Sensor Ip " + Sim().EnderecoSensor(2) +
                                   QStringLiteral(" Erro de conexao(timeout conexão)")});
}

// The service's stop token ends the clock update: nothing is sent once it is set, and a pause between
// sensors does not outlast it.
TEST_F(DispositivosSimulados, HorarioParaQuandoOServicoPara) {
    QList<TRegistroSensor> sensores;
    for (int n : {5, 6}) {
        TRegistroSensor sensor;
        sensor.Sensor = n;
        sensor.IP = Sim().EnderecoSensor(n);
        sensores << sensor;
    }
    // The test compares counts relative to these values rather than to zero.
    const qsizetype antes5 = Sim().QuadrosHorario(5).size();
    const qsizetype antes6 = Sim().QuadrosHorario(6).size();
    // Default times except for the pause, so only the stop signal can cut the ten minutes short.
    TTemposDispositivos tempos;
    tempos.PausaHorario = 600000;  // ten minutes after each sensor, unless the stop comes
    TFDMLerSocks lento(tempos);
    TSinalParada parada;
    lento.DefinirParada(&parada);
    std::atomic<bool> terminou{false};
    std::thread horario([&] {
        lento.AtualizarHorarioSensores(sensores, QTime(10, 0));
        terminou = true;
    });
    // Wait for the first frame to sensor 5, then stop while the reader is in the pause that
    // follows it.
    EXPECT_TRUE(EsperarAte([&] { return Sim().QuadrosHorario(5).size() > antes5; }, 60000));
    parada.Pedir();
    // Without the stop, the pause alone would keep the thread for ten minutes; 60 s is the limit
    // here.
    EXPECT_TRUE(EsperarAte([&] { return terminou.load(); }, 60000));
    horario.join();
    EXPECT_EQ(Sim().QuadrosHorario(5).size(), antes5 + 1);
    // Sensor 6 never receives a frame, because the stop came before its turn.
    EXPECT_EQ(Sim().QuadrosHorario(6).size(), antes6);
    // Once stopped, the object sends nothing, even on a new call.
    lento.AtualizarHorarioSensores(sensores, QTime(10, 1));  // stopped: nothing more goes out
    EXPECT_EQ(Sim().QuadrosHorario(5).size(), antes5 + 1);
}

// ---------------------------------------------------------------- trace file

TEST_F(DispositivosSimulados, TraceEmWindows1252ComCrLfESoQuandoLigado) {
    // With tracing off, no file is created or written.
    socks.DebugSocks(false);
    socks.GravarLogSocks(QStringLiteral("não aparece"));
    EXPECT_TRUE(pasta.LerBytes("LogSocks.txt").isEmpty());

    socks.DebugSocks(true);
    socks.GravarLogSocks(QStringLiteral("conexão"));
    socks.GravarLogSocks("segunda");
    const QByteArray bytes = pasta.LerBytes("LogSocks.txt");
    // Each line ends in CR LF, so splitting on LF gives 3 parts: two lines ending in CR and an
    // empty last part.
    const QList<QByteArray> linhas = bytes.split('\n');
    ASSERT_EQ(linhas.size(), 3);
    // The "ã" is written as the single Windows-1252 byte 0xE3, not as UTF-8.
    EXPECT_TRUE(linhas[0].endsWith("conex\xE3o\r"));
    EXPECT_TRUE(linhas[1].endsWith(" segunda\r"));
    // Trace() reads the file back as text and gets the accented word again.
    EXPECT_EQ(Trace(), QStringList({QStringLiteral("conexão"), "segunda"}));

    // a trace that cannot be written is dropped without failing anything
    socks.SetarNomeArqErroCom(pasta.Arquivo("sem-pasta/LogSocks.txt"));
    socks.GravarLogSocks("perdida");
    // The read step with an empty address is skipped and returns normally despite the unwritable
    // trace.
    EXPECT_FALSE(Ler(1, "").Sucesso);
}

}  // namespace
