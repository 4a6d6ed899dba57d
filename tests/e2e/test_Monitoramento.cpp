#include <QDateTime>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include "BancosTeste.h"
#include "ConexaoBanco.h"
#include "FRMServicoMonitor.h"
#include "PreparoServico.h"
#include "ProcessoServico.h"
#include "Simulador.h"
#include "TabelaLeituras.h"
#include "UntConfigIni.h"

namespace {

QByteArray SecaoSensor(int n, const QString& ip, const char* status) {
    return PreparoServico::SecaoSensor({.numero = n,
                                        .nome = QStringLiteral("Camara %1").arg(n),
                                        .umidadeMinima = 1,
                                        .umidadeMaxima = 99,
                                        .ip = ip,
                                        .status = QLatin1String(status)});
}

// Three sensors of the simulator: 1 answers, 2 reports a probe failure, 3 answers but is not monitored.
class MonitoramentoTeste : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(simulador.Iniciar(R"({"rede":"auto","sensores":[
            {"numero":1,"temperatura":23.5,"umidade":61},
            {"numero":2,"comportamento":"falha_sonda"},
            {"numero":3,"temperatura":20}]})"))
            << simulador.Erro().toStdString();
        QByteArray ini = "[INICIALIZAR]\r\nINICILIZAR=0\r\nTEMPO=0\r\n";
        ini += SecaoSensor(1, simulador.EnderecoSensor(1), "S");
        ini += SecaoSensor(2, simulador.EnderecoSensor(2), "S");
        ini += SecaoSensor(3, simulador.EnderecoSensor(3), "N");
        ASSERT_TRUE(PreparoServico::Preparar(pasta, ini));
    }

    TPastaTeste pasta;
    TProcessoSimulador simulador;
};

TEST_F(MonitoramentoTeste, GravaSoOSensorValidoERegistraOInvalido) {
    TProcessoServico servico(pasta);
    ASSERT_TRUE(servico.Iniciar());
    TConexaoBanco leituras("leituras-teste", BancosTeste::Parametros(pasta, "Termometro.gdb"));
    const auto linhas = [&] {
        return leituras.Consultar(
            "SELECT DTGRAVACAO, TERMOMETRO, TEMPERATURA, UMIDADE FROM TEMPERATURA_UMIDADE");
    };
    ASSERT_TRUE(EsperarAte([&] { return !linhas().isEmpty(); }, 120000)) << servico.Stderr().toStdString();
    ASSERT_TRUE(servico.EsperarLog("Dado Invalido de Temperatura e Umidade no Sensor: 2"));
    EXPECT_EQ(servico.Terminar(), 0);

    const auto gravadas = linhas();
    ASSERT_FALSE(gravadas.isEmpty());
    for (const QSqlRecord& r : gravadas) {
        EXPECT_EQ(r.value("TERMOMETRO").toString().trimmed(), "1");
        EXPECT_EQ(r.value("DTGRAVACAO").toDateTime().time().msec(), 0);
        EXPECT_DOUBLE_EQ(r.value("TEMPERATURA").toDouble(), 23.5);
        EXPECT_DOUBLE_EQ(r.value("UMIDADE").toDouble(), 61.0);
    }
    EXPECT_TRUE(servico.LogContem(
        "Dado Invalido de Temperatura e Umidade no Sensor: 2 quando grava no banco de dados - Dados "
        "Temperatura: Falha no sensor - Dados Umidade: Falha no sensor"));
    EXPECT_FALSE(servico.LogContem("no Sensor: 3 "));
    EXPECT_EQ(simulador.ConexoesSensor(3), 0);
    EXPECT_GT(simulador.PedidosSensor(1), 0);
}

// The device test of kind "a" (request 1028) through the real service object.
TEST_F(MonitoramentoTeste, TesteDeSensorSilenciosoResponde401ESemSensor) {
    ASSERT_TRUE(simulador.Executar("SENSOR 1 COMPORTAMENTO sem_resposta"));
    qputenv("ARVALIS_PASTA", pasta.Caminho().toUtf8());
    TFRMServMonitor servico;
    servico.ServiceCreate(false);
    EXPECT_EQ(servico.ProcurarDispositivo("a", simulador.EnderecoSensor(1), "8204"), 401);
    const QList<TLinhaLeitura> tabela = servico.TabelaLeituras().Copiar();
    ASSERT_FALSE(tabela.isEmpty());
    EXPECT_EQ(tabela[0].TemperaturaMostrar, "Sem sensor");
    EXPECT_EQ(tabela[0].Temperatura, "999997");
    EXPECT_EQ(servico.ProcurarDispositivo("a", simulador.EnderecoSensor(3), "8204"), 200);
    EXPECT_EQ(servico.ProcurarDispositivo("a", simulador.EnderecoSensor(3), "abc"), 401);
    servico.ServiceDestroy();
    qunsetenv("ARVALIS_PASTA");
}

// The service object writes through the process's log writer when it is given one (the one the
// remote interface's container writes through), instead of a second writer of its own.
TEST_F(MonitoramentoTeste, ServicoEscreveNoLogDoProcesso) {
    TPastaTeste outra;
    TConfigIni log;
    log.SetarCaminhoArquivo(outra.Caminho());
    log.SetTipoArquivoLog(1);
    qputenv("ARVALIS_PASTA", pasta.Caminho().toUtf8());
    {
        TFRMServMonitor servico;
        servico.UsarLogDoProcesso(log);
        servico.ServiceCreate(false);
        servico.ServiceDestroy();
    }
    qunsetenv("ARVALIS_PASTA");
    const QString escrito = outra.LerLinhas("LOGSERVER.txt").join('\n');
    EXPECT_TRUE(escrito.contains("Iniciando Arvalis")) << escrito.toStdString();
    EXPECT_TRUE(escrito.contains("Finalizando Arvalis"));
    EXPECT_FALSE(pasta.LerLinhas("LOGSERVER.txt").join('\n').contains("Iniciando Arvalis"));
}

// Regression: the first recording came one interval after the start, so a service restarted more often
// than TEMPO never recorded. With TEMPO at an hour, the first cycle of a fresh service records; started
// again at once, the service finds that row within the interval and records nothing more.
TEST(ReinicioServico, PrimeiraGravacaoNoPrimeiroCicloENenhumaDuplicadaAoReiniciar) {
    TPastaTeste pasta;
    TProcessoSimulador simulador;
    ASSERT_TRUE(
        simulador.Iniciar(R"({"rede":"auto","sensores":[{"numero":1,"temperatura":23.5,"umidade":61}]})"))
        << simulador.Erro().toStdString();
    QByteArray ini = "[INICIALIZAR]\r\nINICILIZAR=0\r\nTEMPO=60\r\n";
    ini += SecaoSensor(1, simulador.EnderecoSensor(1), "S");
    ASSERT_TRUE(PreparoServico::Preparar(pasta, ini));
    TConexaoBanco leituras("leituras-reinicio", BancosTeste::Parametros(pasta, "Termometro.gdb"));
    const auto linhas = [&] { return leituras.Consultar("SELECT DTGRAVACAO FROM TEMPERATURA_UMIDADE"); };

    TProcessoServico primeiro(pasta);
    ASSERT_TRUE(primeiro.Iniciar());
    ASSERT_TRUE(EsperarAte([&] { return !linhas().isEmpty(); }, 120000)) << primeiro.Stderr().toStdString();
    EXPECT_TRUE(primeiro.LogContem("Nenhuma gravação de leituras nos últimos 60 minuto(s)"));
    ASSERT_EQ(primeiro.Terminar(), 0);
    const auto gravadas = linhas();
    ASSERT_EQ(gravadas.size(), 1);
    const QString momento = gravadas[0].value(0).toDateTime().toString("dd/MM/yyyy HH:mm:ss");

    TProcessoServico segundo(pasta);
    const int pedidos = simulador.PedidosSensor(1);
    ASSERT_TRUE(segundo.Iniciar());
    EXPECT_TRUE(
        segundo.EsperarLog("Última gravação de leituras em " + momento + ", próxima a partir de ", 120000));
    // Three more reads of the sensor: at least two whole cycles, recording step included, went by.
    ASSERT_TRUE(EsperarAte([&] { return simulador.PedidosSensor(1) >= pedidos + 3; }, 120000));
    ASSERT_EQ(segundo.Terminar(), 0);
    EXPECT_EQ(linhas().size(), 1);
}

}  // namespace
