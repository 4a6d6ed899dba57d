#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "ClienteBruto.h"
#include "PortaLivre.h"
#include "PreparoServico.h"
#include "ProcessoServico.h"
#include "ServidorHttpFalso.h"
#include "Simulador.h"

namespace {

QByteArray Chamada(int id, const QString& metodo, const QJsonArray& params = {}) {
    return QJsonDocument(QJsonObject{{"jsonrpc", "2.0"},
                                     {"id", id},
                                     {"method", "TServerMethods." + metodo},
                                     {"params", params}})
               .toJson(QJsonDocument::Compact) +
           '\n';
}

// The answer to call "id" (the greeting and anything else skipped); an empty object when none came.
QJsonObject Resposta(TClienteBruto& cliente, int id) {
    for (int i = 0; i < 5; ++i) {
        const QJsonObject o = cliente.LerObjeto();
        if (o.isEmpty() || o.value("id").toInt(-1) == id) {
            return o;
        }
    }
    return {};
}

// Regression: a stop waited for the rest of the monitoring cycle (30 silent sensors: about 42 s), for
// SMS requests to a silent provider (30 s each), for a clock update and for the remote calls in flight,
// beyond systemd's TimeoutStopSec, which then killed the process and left Firebird's locks behind.
// Everything that waits now sees the stop: the real process ends within a few seconds of SIGTERM.
TEST(ParadaServico, SigtermComTudoEsperandoTerminaEmPoucosSegundos) {
    TProcessoSimulador simulador;
    ASSERT_TRUE(simulador.Iniciar(TProcessoSimulador::CenarioIguais(30, R"("comportamento":"sem_resposta")")))
        << simulador.Erro().toStdString();

    TServidorHttpFalso provedor;  // accepts every request and never answers
    ASSERT_TRUE(provedor.Iniciar());
    TRespostaFalsa calada;
    calada.calar = true;
    provedor.Responder("/VerCredito", calada);
    provedor.Responder("/EnviaSMS", calada);

    QByteArray ini =
        "[INICIALIZAR]\r\nINICILIZAR=0\r\nNOTIFICARSMS=SIM\r\nSMSCODPROVEDOR=2\r\n"
        "SMSUSUARIO=conta\r\nSMSSENHA=senha\r\n";
    for (int n = 1; n <= 30; ++n) {
        ini += QStringLiteral("[SENSOR%1]\r\nNOMESENSOR=Camara %1\r\nIP=%2\r\nPORTA=8204\r\nSTATUS=S\r\n")
                   .arg(n)
                   .arg(simulador.EnderecoSensor(n))
                   .toLatin1();
    }
    TPastaTeste pasta;
    ASSERT_TRUE(PreparoServico::Preparar(pasta, ini));
    const quint16 portaRemota = PortaLivre();
    ASSERT_NE(portaRemota, 0);
    pasta.Gravar("ArvalisServico.ini", QStringLiteral("[INICIALIZAR]\r\nSMSURLTWW=%1\r\nPORTAREMOTA=%2\r\n")
                                           .arg(provedor.Base())
                                           .arg(portaRemota)
                                           .toLatin1());

    TProcessoServico servico(pasta);
    ASSERT_TRUE(servico.Iniciar());
    ASSERT_TRUE(servico.EsperarLog("Iniciado Arvalis", 60000)) << servico.Stderr().toStdString();

    // A test SMS waiting for the silent provider, and the balance query (15 s after the load) too ...
    TClienteBruto teste;
    ASSERT_TRUE(teste.Conectar(portaRemota));
    teste.Enviar(Chamada(2, "SetTesteSms", {provedor.Base(), "conta", "senha", "11987654321", "oi"}));
    const auto pedidoEm = [&](const QByteArray& caminho) {
        for (const TPedidoHttp& p : provedor.Pedidos()) {
            if (p.caminho == caminho) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(EsperarAte([&] { return pedidoEm("/EnviaSMS") && pedidoEm("/VerCredito"); }, 90000));
    // ... and a clock update in flight (30 sensors, half a second each), while the worker is in the
    // middle of a cycle of 30 sensors that never answer.
    TClienteBruto relogio;
    ASSERT_TRUE(relogio.Conectar(portaRemota));
    relogio.Enviar(Chamada(1, "SetAtualizarHorario"));
    ASSERT_TRUE(EsperarAte([&] { return !simulador.QuadrosHorario(1).isEmpty(); }, 60000));
    ASSERT_TRUE(simulador.QuadrosHorario(30).isEmpty()) << "the clock update ended before the stop";

    QElapsedTimer relogioParada;
    relogioParada.start();
    const int saida = servico.Terminar(60000);
    const qint64 ms = relogioParada.elapsed();
    std::printf("SIGTERM-to-exit: %lld ms\n", static_cast<long long>(ms));
    RecordProperty("sigterm_ate_saida_ms", static_cast<int>(ms));
    EXPECT_EQ(saida, 0) << servico.Stderr().toStdString();
    EXPECT_LT(ms, 10000);  // the goal is 5 s; the unit's TimeoutStopSec is 30 s
    EXPECT_TRUE(servico.LogContem("thread terminada!"));
    EXPECT_TRUE(servico.LogContem("Finalizando Arvalis"));

    // The calls in flight were answered as failures, not left hanging.
    EXPECT_EQ(Resposta(relogio, 1).value("result").toInt(), 401);
    EXPECT_EQ(Resposta(teste, 2).value("result").toInt(), 401);
}

// Regression: every stop printed Qt's "requested database does not belong to the calling thread"
// (into the journal): the service object went before the remote interface, and its database object
// reached for connections that belonged to the remote threads. The remote threads now end first and
// each closes its own connections.
TEST(ParadaServico, CadaConexaoDeBancoEhFechadaNaSuaThread) {
    TPastaTeste pasta;
    ASSERT_TRUE(PreparoServico::Preparar(pasta, PreparoServico::IniSemSensores()));
    const quint16 portaRemota = PortaLivre();
    ASSERT_NE(portaRemota, 0);
    pasta.Gravar("ArvalisServico.ini",
                 QStringLiteral("[INICIALIZAR]\r\nPORTAREMOTA=%1\r\n").arg(portaRemota).toLatin1());
    TProcessoServico servico(pasta, {});
    ASSERT_TRUE(servico.IniciarEEsperar());

    // Two clients that used both databases on their own threads, and stay connected.
    TClienteBruto a;
    TClienteBruto b;
    for (TClienteBruto* cliente : {&a, &b}) {
        ASSERT_TRUE(cliente->Conectar(portaRemota));
        cliente->Enviar(Chamada(1, "SetGravarConfiguracao", {"MENSAGEMEMAIL", "teste de parada"}));
        EXPECT_EQ(Resposta(*cliente, 1).value("result").toInt(), 200);
        cliente->Enviar(Chamada(2, "GetRelatorio_Temp_Umid",
                                {",", "dd/MM/yyyy", "hh:mm", "1", "T", "R", "01/01/2024", "02/01/2024"}));
        EXPECT_TRUE(Resposta(*cliente, 2).contains("result"));
    }
    EXPECT_EQ(servico.Terminar(60000), 0);
    const QString erros = servico.Stderr();
    EXPECT_FALSE(erros.contains("does not belong to the calling thread")) << erros.toStdString();
    EXPECT_FALSE(erros.contains("QSqlDatabase")) << erros.toStdString();
    EXPECT_TRUE(servico.LogContem("Finalizando Arvalis"));
}

}  // namespace
