#include <atomic>
#include <mutex>
#include <stdexcept>

#include <gtest/gtest.h>

#include "CicloMonitoramento.h"
#include "EstadoProcesso.h"
#include "FDMServiceThread.h"
#include "PastaTeste.h"
#include "SoqueteNotificacao.h"
#include "UntConfigIni.h"

namespace {

// A cycle that records its steps, can fail in the recording step and can be held inside a step.
class CicloTeste : public ICicloMonitoramento {
  public:
    explicit CicloTeste(const TPastaTeste& pasta) {
        log.SetarCaminhoArquivo(pasta.Caminho());
        log.SetTipoArquivoLog(1);
    }
    int QuantidadeSensores() override { return sensores; }
    void ZerarSensorAtual() override {}
    void RotinaLerSensores() override {
        ++leituras;
        while (segurarLeitura) {
            QThread::msleep(5);
        }
    }
    void RotinaLerModuloRemoto() override {}
    void MonitorarGravarTempUmidBanco() override {
        if (falharGravacao) {
            throw std::runtime_error("valor inválido");
        }
    }
    void MonitorarEmail() override { ++emails; }
    void MonitorarEmailModuloRemoto() override {}
    void MonitorarSMS() override {}
    void MonitorarSMSModuloRemoto() override {}
    void MonitorarAcionar() override {}
    void MonitorGerarHtml() override {
        ++ciclos;
        while (segurarPagina) {
            QThread::msleep(5);
        }
    }
    void FecharConexaoLeituras() override { ++fechamentos; }
    TConfigIni& Log() override { return log; }

    TConfigIni log;
    int sensores = 3;
    std::atomic<bool> falharGravacao{false};
    std::atomic<bool> segurarPagina{false};
    std::atomic<bool> segurarLeitura{false};
    std::atomic<int> leituras{0}, emails{0}, ciclos{0}, fechamentos{0};
};

class ThreadTeste : public ::testing::Test {
  protected:
    void SetUp() override { EstadoProcesso::LeituraAtiva = true; }
    void TearDown() override { EstadoProcesso::LeituraAtiva = false; }
    TPastaTeste pasta;
    CicloTeste ciclo{pasta};
};

// The pause between cycles is an hour here: the thread ends within the test's patience only when the
// stop wakes it up, so a pause that ignores the stop fails (whatever the machine's speed).
TEST_F(ThreadTeste, CicloLeCadaSensorEParaNaEsperaSemDemora) {
    TNTServiceThread thread(ciclo, std::chrono::hours(1));
    thread.start();
    ASSERT_TRUE(EsperarAte([&] { return ciclo.ciclos >= 1; }));
    thread.PedirTermino();
    ASSERT_TRUE(thread.wait(60000));
    EXPECT_EQ(ciclo.leituras, 3 * ciclo.ciclos);
    EXPECT_EQ(pasta.LerLinhas("LOGSERVER.txt").last().section(' ', 2), "thread terminada!");
}

TEST_F(ThreadTeste, ParadaDuranteOCicloTerminaOCicloAntes) {
    ciclo.segurarPagina = true;
    TNTServiceThread thread(ciclo);
    thread.start();
    ASSERT_TRUE(EsperarAte([&] { return ciclo.ciclos >= 1; }));
    thread.PedirTermino();
    EXPECT_FALSE(thread.wait(300));  // still inside the page step
    ciclo.segurarPagina = false;
    ASSERT_TRUE(thread.wait(10000));
    EXPECT_EQ(ciclo.ciclos, 1);
}

// Regression: a stop used to wait for every remaining sensor (30 silent ones: about 42 s) and every
// step of the cycle, past the service manager's patience.
TEST_F(ThreadTeste, ParadaEntreSensoresNaoEsperaORestoDoCiclo) {
    ciclo.sensores = 30;
    ciclo.segurarLeitura = true;
    TNTServiceThread thread(ciclo);
    thread.start();
    ASSERT_TRUE(EsperarAte([&] { return ciclo.leituras >= 1; }));
    thread.PedirTermino();
    ciclo.segurarLeitura = false;
    ASSERT_TRUE(thread.wait(10000));
    EXPECT_EQ(ciclo.leituras, 1);
    EXPECT_EQ(ciclo.emails, 0);
    EXPECT_EQ(ciclo.ciclos, 0);  // not even the page step ran
    EXPECT_EQ(pasta.LerLinhas("LOGSERVER.txt").last().section(' ', 2), "thread terminada!");
}

// Regression: an error in the recording step (a full disk, a broken database) used to end the cycle
// there, so no alert went out while it lasted. Now only that step ends: every cycle logs it, closes the
// readings connection and still runs the alert steps.
TEST_F(ThreadTeste, ErroNaGravacaoRegistraFechaConexaoESegueParaOsAlertas) {
    ciclo.falharGravacao = true;
    TNTServiceThread thread(ciclo, std::chrono::milliseconds(20));
    thread.start();
    ASSERT_TRUE(EsperarAte([&] { return ciclo.ciclos >= 2; }));
    thread.PedirTermino();
    ASSERT_TRUE(thread.wait(10000));
    EXPECT_GE(ciclo.emails, 2);
    EXPECT_GE(ciclo.fechamentos, 2);
    const QStringList linhas = pasta.LerLinhas("LOGSERVER.txt");
    EXPECT_TRUE(linhas[0].endsWith(
        QStringLiteral("[ERRO no Execute]: Metodo: MonitorarGravarTempUmidBanco valor inválido")));
    EXPECT_EQ(linhas.filter(QStringLiteral("[ERRO no Execute]")).size(), ciclo.fechamentos.load());
}

// With reading switched off the worker still turns, and every turn ends with the watchdog ping: two
// pings through the test's own NOTIFY_SOCKET prove whole turns went by without a step, however fast or
// slow the machine is.
TEST_F(ThreadTeste, LeituraDesligadaNaoExecutaPassos) {
    EstadoProcesso::LeituraAtiva = false;
    SoqueteNotificacao soquete(pasta);
    AmbienteNotificacao ambiente(soquete.Caminho());
    TNTServiceThread thread(ciclo, std::chrono::milliseconds(10));
    thread.start();
    ASSERT_FALSE(soquete.EsperarContendo("WATCHDOG=1").isEmpty());
    ASSERT_FALSE(soquete.EsperarContendo("WATCHDOG=1").isEmpty());
    EXPECT_EQ(ciclo.leituras, 0);
    EXPECT_EQ(ciclo.ciclos, 0);
    EstadoProcesso::LeituraAtiva = true;
    ASSERT_TRUE(EsperarAte([&] { return ciclo.leituras > 0; }));
    thread.PedirTermino();
    ASSERT_TRUE(thread.wait(10000));
}

}  // namespace
