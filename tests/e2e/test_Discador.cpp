#include <QSqlRecord>
#include <gtest/gtest.h>

#include "BancosTeste.h"
#include "ConexaoBanco.h"
#include "FRMServicoMonitor.h"
#include "PreparoServico.h"
#include "Simulador.h"

namespace {

int ContarEventos(TConexaoBanco& banco, int tipo) {
    return banco.Consultar("SELECT COUNT(*) AS N FROM EVENTO WHERE TPEVENTO = :TIPO", {{"TIPO", tipo}})
        .value(0)
        .value("N")
        .toInt();
}

int Contar(const QList<QByteArray>& comandos, const QByteArray& comando) {
    return static_cast<int>(std::count(comandos.begin(), comandos.end(), comando));
}

// A sensor beyond its widened limit and an active module input: the dialer is told to dial every tick while
// the alarm lasts, one set of dialer events is recorded for the episode, and the polls come back after it.
TEST(DiscadorSimulado, DiscaDuranteOAlarmeComUmConjuntoDeEventos) {
    TProcessoSimulador simulador;
    ASSERT_TRUE(simulador.Iniciar(R"({"rede":"auto","sensores":[{"numero":1,"temperatura":35,"umidade":50}],
                                      "discador":{},"modulo":{"entradas":"10"}})"))
        << simulador.Erro().toStdString();
    TPastaTeste pasta;
    const QString ini =
        QStringLiteral(
            "[INICIALIZAR]\r\nINICILIZAR=0\r\nTEMPO=60\r\nACIONARDIS=SIM\r\n"
            "TIPOCOMUNICACAODISCADOR=TCP/IP\r\nIPDISCADOR=%1\r\nACIONARMODULOREMOTO=SIM\r\n"
            "IPMODULOREMOTO=%2\r\nMODULOREMOTOENTRADA01=Porta\r\nMODULOREMOTOENTRADA02=Panico\r\n"
            "[SENSOR1]\r\nNOMESENSOR=Camara\r\nTEMPERATURAMINIMA=18\r\nTEMPERATURAMAXIMA=30\r\n"
            "UMIDADEMINIMA=1\r\nUMIDADEMAXIMA=99\r\nIP=%3\r\nPORTA=8204\r\nSTATUS=S\r\n")
            .arg(simulador.EnderecoDiscador(), simulador.EnderecoModulo(), simulador.EnderecoSensor(1));
    ASSERT_TRUE(PreparoServico::Preparar(pasta, ini.toLatin1()));

    qputenv("ARVALIS_PASTA", pasta.Caminho().toUtf8());
    TFRMServMonitor servico;
    servico.ServiceCreate(false);
    servico.ServiceStart();
    TConexaoBanco leituras("leituras-discador", BancosTeste::Parametros(pasta, "Termometro.gdb"));

    ASSERT_TRUE(EsperarAte([&] { return Contar(simulador.ComandosDiscador(), "P1110") >= 3; }, 180000));
    EXPECT_EQ(servico.GetStatusModuloRemotoS1(), "clBlue||Porta - Acionando");
    EXPECT_EQ(servico.GetStatusModuloRemotoS2(), "clBlue||Panico - Repouso");

    // The episode ends: readings back in range, the input at rest; the ticks poll again.
    ASSERT_TRUE(simulador.Executar("SENSOR 1 VALOR 25 50"));
    ASSERT_TRUE(simulador.Executar("MODULO ENTRADAS 00"));
    ASSERT_TRUE(simulador.Executar("ZERAR"));
    ASSERT_TRUE(EsperarAte([&] { return Contar(simulador.ComandosDiscador(), "P3330") >= 2; }, 180000));
    servico.ServiceStop();
    servico.ServiceDestroy();
    qunsetenv("ARVALIS_PASTA");

    EXPECT_EQ(ContarEventos(leituras, 3), 1);   // the sensor
    EXPECT_EQ(ContarEventos(leituras, 10), 1);  // the module input
    const auto eventos = leituras.Consultar("SELECT DSEVENTO FROM EVENTO WHERE TPEVENTO = 10");
    ASSERT_EQ(eventos.size(), 1);
    EXPECT_EQ(eventos[0].value("DSEVENTO").toString(), "O Modulo Remoto: Porta foi ativada!");
}

}  // namespace
