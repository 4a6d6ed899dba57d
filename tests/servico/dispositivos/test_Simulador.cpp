/*
 * Tests for the device simulator. The sensor answers it builds must decode through the service's
 * own TDadosSensor, and each behaviour changes that answer in one fixed way. Scenario values
 * follow fixed, ramp, sine and step shapes over time, and scenario JSON is read or refused with a
 * message that names where it went wrong. Bytes must survive escaping to blank-free text, and the
 * control commands must give their answers without any device started. The last test starts real
 * simulator processes through TProcessoSimulador to check refusals, and that a failed second start
 * leaves the first one answering.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include "CenarioSimulador.h"
#include "DadosSensor.h"
#include "RespostaSensor.h"
#include "SimuladorDispositivos.h"
#include "Simulador.h"
#include "TextoBytes.h"
#include "ValorSimulado.h"

namespace {

// ---------------------------------------------------------------- sensor answer

// What the simulator sends must decode, on the service's side, to the value it was given.
TEST(RespostaSensorSimulada, ValoresChegamAoDecodificadorDoServico) {
    struct Caso {
        double temperatura, umidade;
        QString textoTemperatura, textoUmidade;
    };
    // Out-of-range values are clamped, not wrapped. A temperature of 150 gives "+99.9", and a
    // humidity of -3 gives "00.0".
    const Caso casos[] = {
        {23.5, 61.0, "+23.5", "61.0"},
        {-5.1, 40.2, "-05.1", "40.2"},
        {0.0, 0.0, "+00.0", "00.0"},
        {-0.04, 99.96, "+00.0", "99.9"},  // rounds to tenths, -0.0 has no minus, humidity held at 99.9
        {150, -3, "+99.9", "00.0"},
        {-150, 120, "-99.9", "99.9"},
        {7.25, 55.55, "+07.3", "55.6"},  // half away from zero (55.55 is 55.5500000000000007 as a double)
    };
    for (const Caso& caso : casos) {
        const QByteArray bytes = MontarRespostaSensor(caso.temperatura, caso.umidade, TComportamento::Normal);
        // A Normal answer is ten bytes long and starts with 'A', the form the decoder reads as a
        // reading.
        ASSERT_EQ(bytes.size(), 10);
        EXPECT_EQ(bytes.at(0), 'A');
        TDadosSensor dados;
        // Decoding with '.' lets the expected texts use a point separator.
        dados.ReceberDados(bytes, ".");
        EXPECT_EQ(dados.RetornaVlrTemperatura(), caso.textoTemperatura) << caso.temperatura;
        EXPECT_EQ(dados.RetornaVlrUmidade(), caso.textoUmidade) << caso.umidade;
    }
}

// Each behaviour is compared against the Normal answer for the same values, so only its own change
// shows.
TEST(RespostaSensorSimulada, ComportamentosDobramAResposta) {
    const QByteArray normal = MontarRespostaSensor(23.5, 61, TComportamento::Normal);
    const QByteArray errado = MontarRespostaSensor(23.5, 61, TComportamento::PrimeiroByteErrado);
    EXPECT_EQ(errado.at(0), 'B');
    // PrimeiroByteErrado changes byte 0 only and leaves the rest identical.
    EXPECT_EQ(errado.mid(1), normal.mid(1));
    // NoveBytes is the Normal answer cut to its first nine bytes.
    EXPECT_EQ(MontarRespostaSensor(23.5, 61, TComportamento::NoveBytes), normal.left(9));
    const QByteArray falha = MontarRespostaSensor(23.5, 61, TComportamento::FalhaSonda);
    ASSERT_EQ(falha.size(), 10);
    // FalhaSonda keeps the ten-byte length but puts 0xFF at index 2, the first temperature digit.
    // The decoded text shows all three temperature digits as '?'.
    EXPECT_EQ(static_cast<unsigned char>(falha.at(2)), 0xFF);
    TDadosSensor dados;
    dados.ReceberDados(falha, ".");
    EXPECT_EQ(dados.RetornaVlrTemperatura(), "+??.?");  // bytes above 7 bits never read as digits
}

// ---------------------------------------------------------------- values

TEST(ValorSimulado, FormasDoCenario) {
    // A value in scenario JSON, the elapsed seconds to evaluate it at, and the expected result.
    struct Caso {
        const char* json;
        double segundos;
        double esperado;
    };
    // Worked values. The ramp gives 20 + 0.5*10 = 25, held to 22 by maximo; the falling ramp
    // reaches 10, held to 15 by minimo. The sine gives 22 + 3*sin(2*pi*15/60) = 25 and, at 45 s,
    // 19. The step switches at exactly second 30.
    const Caso casos[] = {
        {"23.5", 100, 23.5},
        {R"({"tipo":"fixo","valor":-4})", 0, -4},
        {R"({"tipo":"rampa","inicio":20,"por_segundo":0.5})", 10, 25},
        {R"({"tipo":"rampa","inicio":20,"por_segundo":0.5,"maximo":22})", 10, 22},
        {R"({"tipo":"rampa","inicio":20,"por_segundo":-1,"minimo":15})", 10, 15},
        {R"({"tipo":"seno","media":22,"amplitude":3,"periodo_s":60})", 15, 25},
        {R"({"tipo":"seno","media":22,"amplitude":3,"periodo_s":60})", 45, 19},
        {R"({"tipo":"degrau","antes":22,"depois":35,"segundo":30})", 29.9, 22},
        {R"({"tipo":"degrau","antes":22,"depois":35,"segundo":30})", 30, 35},
    };
    for (const Caso& caso : casos) {
        QString erro;
        // The value is wrapped in an array because QJsonDocument::fromJson only accepts an object
        // or an array at the top, and a bare number such as 23.5 must also be read.
        const auto doc = QJsonDocument::fromJson(QByteArray("[") + caso.json + "]");
        const auto valor = TValorSimulado::DeJson(doc.array().at(0), &erro);
        ASSERT_TRUE(valor.has_value()) << caso.json << " " << erro.toStdString();
        // A tolerance is needed because the sine cases go through floating-point sin.
        EXPECT_NEAR(valor->Em(caso.segundos), caso.esperado, 1e-9) << caso.json;
    }
}

// ---------------------------------------------------------------- scenario file

TEST(CenarioSimulador, LeOCenarioCompleto) {
    QString erro;
    // The doubled backslashes leave the text \x00 in the JSON string, and the scenario reader
    // unescapes that into zero bytes in the sensor answer.
    const auto cenario = TCenarioSimulador::Ler(R"({"rede": "127.3.4",
        "sensores": [{"numero": 2, "temperatura": {"tipo": "degrau", "antes": 20, "depois": 40, "segundo": 5},
                      "umidade": 55, "comportamento": "lento", "atraso_ms": 2500, "endereco": "127.9.9.9",
                      "resposta": "A+235\\x00610\\x00"}],
        "discador": {"resposta": "P2220"}, "modulo": {"entradas": "10", "comportamento": "sem_resposta"}})",
                                                &erro);
    ASSERT_TRUE(cenario.has_value()) << erro.toStdString();
    EXPECT_EQ(cenario->Rede, "127.3.4");
    ASSERT_EQ(cenario->Sensores.size(), 1);
    const TCenarioSensor& sensor = cenario->Sensores.first();
    EXPECT_EQ(sensor.Numero, 2);
    EXPECT_EQ(sensor.Endereco, "127.9.9.9");
    EXPECT_EQ(sensor.Comportamento, TComportamento::Lento);
    EXPECT_EQ(sensor.AtrasoMs, 2500);
    // The step is at second 5, so at second 6 the temperature is already the "depois" value of 40.
    EXPECT_EQ(sensor.Temperatura.Em(6), 40);
    EXPECT_EQ(sensor.Umidade.Em(0), 55);
    // The explicit length of 10 keeps the embedded zero bytes, which a plain C-string constructor
    // would stop at.
    EXPECT_EQ(sensor.Resposta, QByteArray("A+235\0"
                                          "610\0",
                                          10));
    EXPECT_TRUE(cenario->Discador.Presente);
    EXPECT_EQ(cenario->Discador.Resposta, "P2220");
    EXPECT_EQ(cenario->Modulo.Entradas, "10");
    EXPECT_EQ(cenario->Modulo.Comportamento, TComportamento::SemResposta);
}

// Each bad scenario must be refused, and the error text must contain the fragment that says where
// the problem is.
TEST(CenarioSimulador, ErrosDizemOnde) {
    // For numero, 0, 31 and 2.5 are all refused, and a repeated number is reported against that
    // sensor.
    const std::pair<const char*, const char*> casos[] = {
        {"{", "JSON"},
        {"[]", "JSON"},
        {R"({"sensor": []})", "chave desconhecida \"sensor\""},
        {R"({"rede": "10.0"})", "rede"},
        {R"({"sensores": {}})", "sensores"},
        {R"({"sensores": [{"numero": 0}]})", "numero"},
        {R"({"sensores": [{"numero": 31}]})", "numero"},
        {R"({"sensores": [{"numero": 2.5}]})", "numero"},
        {R"({"sensores": [{"numero": 1}, {"numero": 1}]})", "sensor 1: repetido"},
        {R"({"sensores": [{"numero": 1, "cor": 1}]})", "sensor 1: chave desconhecida"},
        {R"({"sensores": [{"numero": 1, "comportamento": "dorme"}]})", "sensor 1: comportamento"},
        {R"({"sensores": [{"numero": 1, "atraso_ms": -5}]})", "atraso_ms"},
        {R"({"sensores": [{"numero": 1, "endereco": "127.0.0"}]})", "endereço"},
        {R"({"sensores": [{"numero": 1, "temperatura": "quente"}]})", "sensor 1, temperatura"},
        {R"({"sensores": [{"numero": 1, "umidade": {"tipo": "onda"}}]})", "tipo desconhecido"},
        {R"({"sensores": [{"numero": 1, "umidade": {"tipo": "seno", "media": 1, "amplitude": 1,
            "periodo_s": 0}}]})",
         "periodo_s"},
        {R"({"sensores": [{"numero": 1, "temperatura": {"tipo": "rampa", "inicio": 1}}]})", "por_segundo"},
        {R"({"discador": {"comportamento": "falha_sonda"}})", "discador: comportamento"},
        {R"({"discador": 1})", "discador"},
        {R"({"modulo": {"entradas": 10}})", "entradas"},
    };
    for (const auto& [json, trecho] : casos) {
        QString erro;
        EXPECT_FALSE(TCenarioSimulador::Ler(json, &erro).has_value()) << json;
        // The fragments are decoded as UTF-8 because some hold accented text, such as "endereço".
        EXPECT_TRUE(erro.contains(QString::fromUtf8(trecho))) << json << " -> " << erro.toStdString();
    }
}

// ---------------------------------------------------------------- bytes as words

TEST(TextoBytes, EscapaEDesfazTodosOsBytes) {
    // Escaping writes non-printable bytes, the space and the backslash as \x with two hex digits,
    // so the text has no blanks and a literal backslash cannot be read as an escape.
    EXPECT_EQ(TextoBytes::Escapar("X0905\x14"), "X0905\\x14");
    EXPECT_EQ(TextoBytes::Escapar("a b\\"), "a\\x20b\\x5C");
    // All 256 byte values must come back unchanged after escaping and unescaping.
    QByteArray todos;
    for (int b = 0; b < 256; ++b) {
        todos.append(char(b));
    }
    const QString texto = TextoBytes::Escapar(todos);
    EXPECT_FALSE(texto.contains(' '));
    EXPECT_EQ(TextoBytes::Desescapar(texto), todos);
    // A malformed escape, with non-hex characters or only one digit, is kept as literal text.
    EXPECT_EQ(TextoBytes::Desescapar("\\xZZ\\x4"), "\\xZZ\\x4");
}

// ---------------------------------------------------------------- control commands (no device started)

TEST(ComandosSimulador, RespostasDeErroEDoRelogio) {
    // A default scenario has no sensors, dialer or module, so every device command answers with an
    // error.
    TCenarioSimulador cenario;
    TSimuladorDispositivos simulador(cenario);
    // TEMPO accepts a lower-case command and a comma decimal; a bare TEMPO then reports the set
    // time with three decimals, 12.500.
    const std::pair<const char*, const char*> casos[] = {
        {"", "ERRO comando vazio"},
        {"VOAR", "ERRO comando desconhecido: VOAR"},
        {"SENSOR 1 PEDIDOS", "ERRO sensor não existe: 1"},
        {"SENSOR", "ERRO uso: SENSOR <n> <ação>"},
        {"DISCADOR COMANDOS", "ERRO o cenário não tem discador"},
        {"MODULO PEDIDOS", "ERRO o cenário não tem módulo"},
        {"ENDERECO", "ERRO uso: ENDERECO SENSOR <n>|DISCADOR|MODULO"},
        {"TEMPO abc", "ERRO uso: TEMPO [<segundos>|LIVRE]"},
        {"tempo 12,5", "OK"},
        {"TEMPO", "OK 12.500"},
        {"TEMPO LIVRE", "OK"},
        {"ZERAR", "OK"},
    };
    for (const auto& [comando, resposta] : casos) {
        EXPECT_EQ(simulador.Executar(QString::fromUtf8(comando)), QString::fromUtf8(resposta)) << comando;
    }
}

}  // namespace

// ---------------------------------------------------------------- the program

namespace {

TEST(ProgramaSimulador, RecusaCenarioInvalidoEEnderecoOcupadoComMensagem) {
    TProcessoSimulador invalido;
    // Sensor number 40 is refused before anything starts, and the message names that sensor.
    EXPECT_FALSE(invalido.Iniciar(R"({"sensores": [{"numero": 40}]})"));
    EXPECT_TRUE(invalido.Erro().contains("sensor 40")) << invalido.Erro().toStdString();

    TProcessoSimulador primeiro;
    // With "rede": "auto" the process picks its own address block, and EnderecoSensor reports the
    // address it bound.
    ASSERT_TRUE(primeiro.Iniciar(R"({"rede": "auto", "sensores": [{"numero": 1}]})"))
        << primeiro.Erro().toStdString();
    const QString ocupado = primeiro.EnderecoSensor(1);
    ASSERT_FALSE(ocupado.isEmpty());
    TProcessoSimulador segundo;
    // The second process is told to use the address the first one already holds on port 8204. It
    // must fail, and the error must name that address and port.
    EXPECT_FALSE(segundo.Iniciar(
        QStringLiteral(R"({"sensores": [{"numero": 3, "endereco": "%1"}]})").arg(ocupado).toUtf8()));
    EXPECT_TRUE(segundo.Erro().contains(ocupado + ":8204")) << segundo.Erro().toStdString();

    // the first one is untouched and answers its control channel
    EXPECT_EQ(primeiro.Comando("SENSOR 1 PEDIDOS"), "OK 0");
}

}  // namespace
