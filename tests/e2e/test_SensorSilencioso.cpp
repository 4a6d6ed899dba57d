#include <memory>

#include <gtest/gtest.h>

#include "CertificadosTeste.h"
#include "PreparoServico.h"
#include "ProcessoServico.h"
#include "ServidorSmtpTeste.h"
#include "Simulador.h"

namespace {

// One service process with its own sensor simulator and SMTP server; the sensor answers 23.5 (in
// range) until the test switches it to no answer.
struct TInstalacao {
    TPastaTeste pasta;
    TProcessoSimulador simulador;
    TCertificadosTeste certificados;
    std::unique_ptr<TServidorSmtpTeste> smtp;
    std::unique_ptr<TProcessoServico> servico;

    bool Iniciar(int alertaSemLeituraMin) {
        if (!simulador.Iniciar(
                R"({"rede":"auto","sensores":[{"numero":1,"temperatura":23.5,"umidade":61}]})")) {
            return false;
        }
        smtp = std::make_unique<TServidorSmtpTeste>(certificados, TServidorSmtpTeste::TOpcoes{});
        if (!smtp->Iniciar()) {
            return false;
        }
        const QByteArray ini =
            QStringLiteral(
                "[INICIALIZAR]\r\nINICILIZAR=0\r\nTEMPO=0\r\nNOTIFICAREMAIL=SIM\r\n"
                "SMTPSERVER=127.0.0.1\r\nSMTPPORTA=%1\r\nEMAILDEPAD=alarme@exemplo.com\r\n"
                "ALERTASEMLEITURAMIN=%2\r\n"
                "[SENSOR1]\r\nNOMESENSOR=Camara 1\r\nTEMPERATURAMINIMA=18\r\nTEMPERATURAMAXIMA=30\r\n"
                "UMIDADEMINIMA=1\r\nUMIDADEMAXIMA=99\r\nIP=%3\r\nPORTA=8204\r\nSTATUS=S\r\n"
                "[Ana]\r\nEMAIL=ana@exemplo.com\r\n")
                .arg(smtp->Porta())
                .arg(alertaSemLeituraMin)
                .arg(simulador.EnderecoSensor(1))
                .toLatin1();
        if (!PreparoServico::Preparar(pasta, ini)) {
            return false;
        }
        servico = std::make_unique<TProcessoServico>(pasta);
        return servico->Iniciar();
    }
    int Mensagens(const QByteArray& trecho) const {
        int n = 0;
        for (const TEventoSmtp& m : smtp->Mensagens()) {
            n += m.dados.contains(trecho) ? 1 : 0;
        }
        return n;
    }
};

// Two services side by side, one with ALERTASEMLEITURAMIN=1 and one with 0; both sensors stop
// answering at the same moment. The first mails the alarm after the minute and the return once the
// sensor answers again; by then the second has sent nothing.
TEST(SensorSilencioso, AlarmeDepoisDoTempoEVoltaNadaComZero) {
    TInstalacao ligado;
    TInstalacao desligado;
    ASSERT_TRUE(ligado.Iniciar(1)) << ligado.simulador.Erro().toStdString();
    ASSERT_TRUE(desligado.Iniciar(0)) << desligado.simulador.Erro().toStdString();
    ASSERT_TRUE(EsperarAte(
        [&] { return ligado.simulador.PedidosSensor(1) > 0 && desligado.simulador.PedidosSensor(1) > 0; },
        120000));
    ASSERT_TRUE(ligado.simulador.Executar("SENSOR 1 COMPORTAMENTO sem_resposta"));
    ASSERT_TRUE(desligado.simulador.Executar("SENSOR 1 COMPORTAMENTO sem_resposta"));

    ASSERT_TRUE(EsperarAte([&] { return ligado.Mensagens("Sensor Camara 1 sem leitura h") > 0; }, 300000))
        << ligado.smtp->Stderr().toStdString();
    EXPECT_EQ(desligado.smtp->Mensagens().size(), 0u);

    ASSERT_TRUE(ligado.simulador.Executar("SENSOR 1 COMPORTAMENTO normal"));
    ASSERT_TRUE(
        EsperarAte([&] { return ligado.Mensagens("Sensor Camara 1 voltou a responder.") > 0; }, 120000));
    EXPECT_EQ(ligado.servico->Terminar(), 0);
    EXPECT_EQ(desligado.servico->Terminar(), 0);
    EXPECT_EQ(ligado.Mensagens("Sensor Camara 1 voltou a responder."), 1);
    EXPECT_EQ(desligado.smtp->Mensagens().size(), 0u);
}

}  // namespace
