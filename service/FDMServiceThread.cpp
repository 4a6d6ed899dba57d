/*
 * Runs the monitoring loop on its own thread: run repeats ExecutarCiclo and then waits on a
 * condition variable that PedirTermino wakes. Each sensor read and each listed step goes through
 * ExecutarPasso, which turns an exception into a log line after closing the readings connection,
 * then pings the watchdog. One mutex guards the stop flag for TerminoPedido, Pausar and
 * PedirTermino.
 */
#include "FDMServiceThread.h"

#include "CicloMonitoramento.h"
#include "EstadoProcesso.h"
#include "ManipuladorExcecao.h"
#include "NotificadorSystemd.h"
#include "UntConfigIni.h"

TNTServiceThread::TNTServiceThread(ICicloMonitoramento& ciclo, std::chrono::milliseconds pausa)
    : m_ciclo(ciclo), m_pausa(pausa) {
    setObjectName(QStringLiteral("TNTServiceThread"));
}

TNTServiceThread::~TNTServiceThread() {
    // Without the request first, run would never leave its loop and wait() would block for good.
    PedirTermino();
    wait();
}

void TNTServiceThread::PedirTermino() {
    {
        std::scoped_lock trava(m_mutex);
        m_terminar = true;
    }
    // Notified after the lock is released, so a waiting Pausar wakes at once instead of at the end
    // of its pause.
    m_condicao.notify_all();
}

bool TNTServiceThread::TerminoPedido() const {
    std::scoped_lock trava(m_mutex);
    return m_terminar;
}

bool TNTServiceThread::Pausar() {
    std::unique_lock trava(m_mutex);
    // The predicate also absorbs spurious wake-ups; wait_for yields true only when m_terminar is
    // set, which Pausar turns into false.
    return !m_condicao.wait_for(trava, m_pausa, [this] { return m_terminar; });
}

void TNTServiceThread::Registrar(const QString& linha) {
    m_ciclo.Log().GravarLog(linha);
}

void TNTServiceThread::Falhou(const QString& passo, const QString& mensagem) {
    ManipuladorExcecao::Proteger([this] { m_ciclo.FecharConexaoLeituras(); });
    Registrar("[ERRO no Execute]: " + passo + " " + mensagem);
}

template <typename F>
void TNTServiceThread::ExecutarPasso(const QString& passo, F&& f) {
    try {
        std::forward<F>(f)();
    } catch (const std::exception& e) {
        Falhou(passo, ManipuladorExcecao::MensagemDe(e));
    } catch (...) {
        Falhou(passo, QStringLiteral("erro desconhecido"));
    }
    NotificadorSystemd::Vigia();
}

void TNTServiceThread::ExecutarCiclo() {
    // With n = 3 the loop below runs i = 1, 2, 3, and an error in the second read is logged as
    // "RotinaLerSensores 2"; n <= 0 runs no read.
    m_ciclo.ZerarSensorAtual();
    const int n = m_ciclo.QuantidadeSensores();
    for (int i = 1; i <= n && !TerminoPedido(); ++i) {
        ExecutarPasso("Metodo: RotinaLerSensores " + QString::number(i),
                      [this] { m_ciclo.RotinaLerSensores(); });
    }
    const std::pair<const char*, void (ICicloMonitoramento::*)()> passos[] = {
        {"Metodo: RotinaLerModuloRemoto", &ICicloMonitoramento::RotinaLerModuloRemoto},
        {"Metodo: MonitorarGravarTempUmidBanco", &ICicloMonitoramento::MonitorarGravarTempUmidBanco},
        {"Metodo: MonitorarEmail", &ICicloMonitoramento::MonitorarEmail},
        {"Metodo: MonitorarEmailModuloRemoto", &ICicloMonitoramento::MonitorarEmailModuloRemoto},
        {"Metodo: MonitorarSms", &ICicloMonitoramento::MonitorarSMS},
        {"Metodo: MonitorarSmsModuloRemoto", &ICicloMonitoramento::MonitorarSMSModuloRemoto},
        {"Metodo: MonitorarAcionar", &ICicloMonitoramento::MonitorarAcionar},
        {"Metodo: MonitorGerarHtml", &ICicloMonitoramento::MonitorGerarHtml},
    };
    for (const auto& [texto, operacao] : passos) {
        if (TerminoPedido()) {
            return;  // a stop does not wait for the rest of the cycle
        }
        ExecutarPasso(QString::fromUtf8(texto), [this, operacao = operacao] { (m_ciclo.*operacao)(); });
    }
    m_ciclo.ZerarSensorAtual();
}

void TNTServiceThread::run() {
    while (!TerminoPedido()) {
        try {
            // With reading off, no cycle runs, but the loop still pauses and pings the watchdog.
            if (EstadoProcesso::LeituraAtiva.load()) {
                ExecutarCiclo();
            }
            // Two pauses of 2000 ms give about 4 s between cycles; a false from Pausar means a
            // stop, so the second pause is skipped.
            for (int i = 0; i < 2 && !TerminoPedido(); ++i) {
                if (!Pausar()) {
                    break;
                }
            }
        } catch (const std::exception& e) {
            // Only the cycle's own bookkeeping can get here (every step has its own boundary).
            Falhou(QStringLiteral("ciclo"), ManipuladorExcecao::MensagemDe(e));
            // Waiting here keeps a repeating failure from spinning the loop.
            Pausar();
        } catch (...) {
            Falhou(QStringLiteral("ciclo"), QStringLiteral("erro desconhecido"));
            Pausar();
        }
        NotificadorSystemd::Vigia();
    }
    Registrar(QStringLiteral("thread terminada!"));
}
