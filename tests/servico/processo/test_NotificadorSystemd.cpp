/*
 * Tests NotificadorSystemd. Endereco turns a NOTIFY_SOCKET value into a sockaddr_un and its
 * length, and Enviar sends a datagram to the socket named in the environment. Further tests run
 * TNTServiceThread against the test's own socket, to show that watchdog pings stop while a cycle
 * step is held. Another starts the real service process and checks READY, WATCHDOG and STOPPING in
 * that order. SoqueteNotificacao binds the receiving socket, and AmbienteNotificacao sets
 * NOTIFY_SOCKET only for the scope of each test.
 */
#include <atomic>
#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

#include "CicloMonitoramento.h"
#include "EstadoProcesso.h"
#include "FDMServiceThread.h"
#include "NotificadorSystemd.h"
#include "PastaTeste.h"
#include "PortaLivre.h"
#include "PreparoServico.h"
#include "ProcessoServico.h"
#include "SoqueteNotificacao.h"
#include "UntConfigIni.h"

namespace {

TEST(NotificadorSystemd, EnderecoDoSoquete) {
    struct Caso {
        QByteArray valor;
        bool aceito;
        socklen_t tamanho;  // when accepted
    };
    // A path counts its terminator: "/run/systemd/notify" has 19 bytes and gives 20. A leading "@"
    // becomes a NUL with no terminator: 35 bytes give 35. 107 bytes plus a terminator fill
    // sun_path's 108, and 108 bytes plus a terminator do not fit.
    const Caso casos[] = {
        {"/run/systemd/notify", true, socklen_t(offsetof(sockaddr_un, sun_path) + 20)},
        {"@/org/freedesktop/systemd1/notify/1", true, socklen_t(offsetof(sockaddr_un, sun_path) + 35)},
        {"", false, 0},
        {"@", false, 0},
        {"relativo/notify", false, 0},
        {"/" + QByteArray(107, 'a'), false, 0},  // does not fit in sun_path with its terminator
        {"/" + QByteArray(106, 'a'), true, socklen_t(offsetof(sockaddr_un, sun_path) + 108)},
    };
    for (const Caso& c : casos) {
        sockaddr_un endereco{};
        socklen_t tamanho = 0;
        EXPECT_EQ(NotificadorSystemd::Endereco(c.valor, endereco, tamanho), c.aceito) << c.valor.constData();
        if (c.aceito) {
            EXPECT_EQ(tamanho, c.tamanho) << c.valor.constData();
            // An abstract address starts with a NUL byte in sun_path.
            EXPECT_EQ(endereco.sun_path[0], c.valor.startsWith('@') ? '\0' : '/');
        }
    }
}

TEST(NotificadorSystemd, SemNotifySocketNadaEhEnviado) {
    // With NOTIFY_SOCKET unset, Enviar reports false.
    qunsetenv("NOTIFY_SOCKET");
    EXPECT_FALSE(NotificadorSystemd::Enviar("WATCHDOG=1"));
}

// Regression: a notification socket nobody read filled up and the next ping blocked the worker for good.
TEST(NotificadorSystemd, SoqueteCheioNaoSeguraQuemAvisa) {
    TPastaTeste pasta;
    SoqueteNotificacao soquete(pasta);
    AmbienteNotificacao ambiente(soquete.Caminho());
    // Runs in another thread so that the wait for 1000 sends can be bounded.
    auto avisos = std::async(std::launch::async, [] {
        int entregues = 0;
        for (int i = 0; i < 1000; ++i) {
            entregues += NotificadorSystemd::Enviar("WATCHDOG=1") ? 1 : 0;
        }
        return entregues;
    });
    ASSERT_EQ(avisos.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "a ping waited";
    // Sends may fail once the unread queue is full; only some need to be delivered.
    EXPECT_GT(avisos.get(), 0);
    // The first datagram queued is still intact.
    EXPECT_EQ(soquete.Receber(1000), "WATCHDOG=1");
}

// A cycle that can be held inside its page step, as a worker hung on a device or a lock would be.
class CicloRetido : public ICicloMonitoramento {
  public:
    explicit CicloRetido(const TPastaTeste& pasta) {
        log.SetarCaminhoArquivo(pasta.Caminho());
        log.SetTipoArquivoLog(1);
    }
    int QuantidadeSensores() override { return 2; }
    void ZerarSensorAtual() override {}
    void RotinaLerSensores() override {}
    void RotinaLerModuloRemoto() override {}
    void MonitorarGravarTempUmidBanco() override {}
    void MonitorarEmail() override {}
    void MonitorarEmailModuloRemoto() override {}
    void MonitorarSMS() override {}
    void MonitorarSMSModuloRemoto() override {}
    void MonitorarAcionar() override {}
    void MonitorGerarHtml() override {
        // Published so that the test knows when the worker is inside the step.
        retido = segurar.load();
        while (segurar) {
            QThread::msleep(5);
        }
        retido = false;
    }
    void FecharConexaoLeituras() override {}
    TConfigIni& Log() override { return log; }

    TConfigIni log;
    std::atomic<bool> segurar{false};
    std::atomic<bool> retido{false};
};

// Pings come while cycles turn, stop while the page step is held, and come back once it is
// released.
TEST(NotificadorSystemd, WorkerRetidoNumCicloParaDeAvisarOWatchdog) {
    TPastaTeste pasta;
    SoqueteNotificacao soquete(pasta);
    AmbienteNotificacao ambiente(soquete.Caminho());
    EstadoProcesso::LeituraAtiva = true;
    CicloRetido ciclo(pasta);
    TNTServiceThread thread(ciclo, std::chrono::milliseconds(20));
    thread.start();
    // Three pings with a 20 ms pause show that the worker is turning.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(soquete.Receber(30000), "WATCHDOG=1");
    }

    ciclo.segurar = true;
    ASSERT_TRUE(EsperarAte([&] { return ciclo.retido.load(); }));
    // Drains the pings sent before the hold, so that the next Receber sees only new ones.
    soquete.Esvaziar();  // every ping sent before the step was entered
    // 1.5 s without a datagram while the step is held.
    EXPECT_EQ(soquete.Receber(1500), QByteArray()) << "a held worker still pings";

    ciclo.segurar = false;
    EXPECT_EQ(soquete.Receber(30000), "WATCHDOG=1");
    thread.PedirTermino();
    EXPECT_TRUE(thread.wait(10000));
    EstadoProcesso::LeituraAtiva = false;
}

// The real process as systemd runs it (no -DEBUG, NOTIFY_SOCKET set): READY only once the remote
// interface accepts connections, the watchdog pings while it monitors, STOPPING on SIGTERM.
TEST(NotificadorSystemd, ServicoAvisaProntoVigiaEParada) {
    TPastaTeste pasta;
    ASSERT_TRUE(PreparoServico::Preparar(pasta, PreparoServico::IniSemSensores()));
    const quint16 porta = PortaLivre();
    ASSERT_NE(porta, 0);
    // Points the remote interface at a port that was free a moment before.
    pasta.Gravar("ArvalisServico.ini",
                 QStringLiteral("[INICIALIZAR]\r\nPORTAREMOTA=%1\r\n").arg(porta).toLatin1());
    SoqueteNotificacao soquete(pasta);

    TProcessoServico servico(pasta, {});
    // NOTIFY_SOCKET is given only to the child's environment.
    ASSERT_TRUE(servico.Iniciar({"NOTIFY_SOCKET=" + QString::fromUtf8(soquete.Caminho())}));
    const QByteArray pronto = soquete.EsperarContendo("READY=1");
    ASSERT_FALSE(pronto.isEmpty()) << servico.Stderr().toStdString();
    // The READY datagram also carries a STATUS naming the port.
    EXPECT_TRUE(pronto.contains("STATUS=Interface remota na porta " + QByteArray::number(porta)));
    EXPECT_TRUE(servico.LogContem(QStringLiteral("Iniciado ")));
    QTcpSocket cliente;
    cliente.connectToHost(QHostAddress::LocalHost, porta);
    // Connecting right after READY shows the interface was already listening when READY was sent.
    EXPECT_TRUE(cliente.waitForConnected(5000)) << "READY before the remote interface listens";

    EXPECT_EQ(soquete.EsperarContendo("WATCHDOG=1"), "WATCHDOG=1");
    EXPECT_EQ(soquete.EsperarContendo("WATCHDOG=1"), "WATCHDOG=1");
    ::kill(static_cast<pid_t>(servico.Processo().processId()), SIGTERM);
    EXPECT_EQ(soquete.EsperarContendo("STOPPING=1"), "STOPPING=1");
    EXPECT_EQ(servico.Terminar(), 0);
}

}  // namespace
