#include <gtest/gtest.h>

#include "ConfiguracaoServico.h"
#include "EntregaEmail.h"
#include "EnvioSms.h"
#include "FRMServicoMonitor.h"
#include "PreparoServico.h"

namespace {

// A reload through the real service object that fails after the keys were read (at the web port): the
// alert rules already work on the new settings, so e-mail and SMS delivery must too, never on the old
// server and login or with an SMS provider of the previous load.
TEST(RecargaConfiguracao, FalhaDepoisDasChavesDeixaEntregaNasNovasConfiguracoes) {
    TPastaTeste pasta;
    ASSERT_TRUE(PreparoServico::Preparar(pasta, PreparoServico::IniSemSensores()));
    qputenv("ARVALIS_PASTA", pasta.Caminho().toUtf8());
    TFRMServMonitor servico;
    servico.ServiceCreate(false);
    ASSERT_FALSE(servico.EnvioSms().SaldoProgramado());

    for (const auto& [chave, valor] : QList<QPair<QString, QString>>{{"NOTIFICAREMAIL", "SIM"},
                                                                     {"SMTPSERVER", "smtp.novo"},
                                                                     {"SMTPPORTA", "2525"},
                                                                     {"NOTIFICARSMS", "SIM"},
                                                                     {"SMSCODPROVEDOR", "3"},
                                                                     {"SMSURL", "https://sms.novo/"},
                                                                     {"PORTASERVWWW", "oitenta"}}) {
        servico.Configuracao().GravarArquivoConfiguracaoStringBD(chave, valor);
    }
    EXPECT_ANY_THROW(servico.RefreshConfiguracao(TFRMServMonitor::AutoriaServico()));

    const TParametrosServico p = servico.Parametros();
    EXPECT_TRUE(p.tboNotificarEmail);
    EXPECT_TRUE(p.tboNotificarSms);
    EXPECT_EQ(servico.EntregaEmail().Ajustes().tstSMTPSERVER, "smtp.novo");
    EXPECT_EQ(servico.EntregaEmail().Ajustes().tstPORTASMTP, "2525");
    // The balance timer follows the SMS switch of the same load (switched on the main thread).
    EXPECT_TRUE(EsperarAte([&] { return servico.EnvioSms().SaldoProgramado(); }, 10000));

    servico.ServiceDestroy();
    qunsetenv("ARVALIS_PASTA");
}

}  // namespace
