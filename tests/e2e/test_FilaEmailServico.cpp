#include <memory>

#include <gtest/gtest.h>

#include "CertificadosTeste.h"
#include "PortaLivre.h"
#include "PreparoServico.h"
#include "ProcessoServico.h"
#include "ServidorSmtpTeste.h"
#include "Simulador.h"

namespace {

constexpr int kLimiteMs = 240000;

// The real service, its sensor out of range and its SMTP server down when the alert goes out: the mail
// waits in Termometro.gdb. The service is stopped and started again, the server comes back on the same
// port, and the mail arrives exactly once.
TEST(FilaEmailServico, MailQueEsperaSobreviveAoReinicioDoServicoEChegaUmaVez) {
    TPastaTeste pasta;
    TProcessoSimulador simulador;
    ASSERT_TRUE(
        simulador.Iniciar(R"({"rede":"auto","sensores":[{"numero":1,"temperatura":35,"umidade":61}]})"))
        << simulador.Erro().toStdString();
    const quint16 portaSmtp = PortaLivre();
    ASSERT_NE(portaSmtp, 0);
    const QByteArray ini =
        QStringLiteral(
            "[INICIALIZAR]\r\nINICILIZAR=0\r\nTEMPO=0\r\nNOTIFICAREMAIL=SIM\r\n"
            "SMTPSERVER=127.0.0.1\r\nSMTPPORTA=%1\r\nEMAILDEPAD=alarme@exemplo.com\r\n"
            "[SENSOR1]\r\nNOMESENSOR=Camara 1\r\nTEMPERATURAMINIMA=18\r\nTEMPERATURAMAXIMA=30\r\n"
            "UMIDADEMINIMA=1\r\nUMIDADEMAXIMA=99\r\nIP=%2\r\nPORTA=8204\r\nSTATUS=S\r\n"
            "[Ana]\r\nEMAIL=ana@exemplo.com\r\n")
            .arg(portaSmtp)
            .arg(simulador.EnderecoSensor(1))
            .toLatin1();
    ASSERT_TRUE(PreparoServico::Preparar(pasta, ini));

    auto servico = std::make_unique<TProcessoServico>(pasta);
    ASSERT_TRUE(servico->Iniciar());
    ASSERT_TRUE(
        servico->EsperarLog(QStringLiteral("E-mail para ana@exemplo.com não enviado (erro"), kLimiteMs));
    // Back in range: no new alert will be written, only the waiting one can reach the server.
    ASSERT_TRUE(simulador.Executar("SENSOR 1 TEMPERATURA 23.5"));
    ASSERT_EQ(servico->Terminar(), 0);

    TCertificadosTeste certificados;
    TServidorSmtpTeste smtp(certificados, TServidorSmtpTeste::TOpcoes{});
    smtp.DefinirPorta(portaSmtp);
    ASSERT_TRUE(smtp.Iniciar()) << smtp.Stderr().toStdString();
    servico = std::make_unique<TProcessoServico>(pasta);
    ASSERT_TRUE(servico->Iniciar());
    EXPECT_TRUE(
        servico->EsperarLog(QStringLiteral("1 e-mail(s) aguardando nova tentativa de envio"), kLimiteMs));
    ASSERT_TRUE(
        servico->EsperarLog(QStringLiteral("E-mail enviado para ana@exemplo.com na tentativa"), kLimiteMs))
        << smtp.Stderr().toStdString();
    ASSERT_EQ(servico->Terminar(), 0);

    int alertas = 0;
    for (const TEventoSmtp& m : smtp.Mensagens()) {
        alertas += m.dados.contains("Camara 1 atingiu") ? 1 : 0;
    }
    EXPECT_EQ(alertas, 1);
    EXPECT_EQ(smtp.Mensagens().size(), 1u);
}

}  // namespace
