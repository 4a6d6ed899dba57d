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
    PedirTermino();
    wait();
}

void TNTServiceThread::PedirTermino() {
    {
        std::scoped_lock trava(m_mutex);
        m_terminar = true;
    }
    m_condicao.notify_all();
}

bool TNTServiceThread::TerminoPedido() const {
    std::scoped_lock trava(m_mutex);
    return m_terminar;
}

bool TNTServiceThread::Pausar() {
    std::unique_lock trava(m_mutex);
    return !m_condicao.wait_for(trava, m_pausa, [this] { return m_terminar; });
}

void TNTServiceThread::Registrar(const QString& linha) {
    try {
        m_ciclo.Log().GravarLog(linha);
    } catch (const std::exception& e) {
        ManipuladorExcecao::Registrar(ManipuladorExcecao::MensagemDe(e));
    }
}

void TNTServiceThread::ExecutarCiclo(QString& passo) {
    m_ciclo.ZerarSensorAtual();
    const int n = m_ciclo.QuantidadeSensores();
    for (int i = 1; i <= n && !TerminoPedido(); ++i) {
        passo = "Metodo: RotinaLerSensores " + QString::number(i);
        m_ciclo.RotinaLerSensores();
        NotificadorSystemd::Vigia();
    }
    const std::pair<const char*, void (ICicloMonitoramento::*)()> passos[] = {
        {"Metodo: RotinaLerModuloRemoto", &ICicloMonitoramento::RotinaLerModuloRemoto},
        {"Metodo: MonitorarGravarTempUmidBanco", &ICicloMonitoramento::MonitorarGravarTempUmidBanco},
        {"Metodo: MonitorarEmail", &ICicloMonitoramento::MonitorarEmail},
        {"Metodo: MonitorarEmailModuloRemoto", &ICicloMonitoramento::MonitorarEmailModuloRemoto},
        {"Metodo: MonitorarSms", &ICicloMonitoramento::MonitorarSMS},
        {"Metodo: MonitorarSmsModuloRemoto", &ICicloMonitoramento::MonitorarSMSModuloRemoto},
        {"Metodo: MonitorarEscalonamento", &ICicloMonitoramento::MonitorarEscalonamento},
        {"Metodo: MonitorarAcionar", &ICicloMonitoramento::MonitorarAcionar},
        {"Metodo: MonitorGerarHtml", &ICicloMonitoramento::MonitorGerarHtml},
    };
    for (const auto& [texto, operacao] : passos) {
        if (TerminoPedido()) {
            return;  // a stop does not wait for the rest of the cycle
        }
        passo = QString::fromUtf8(texto);
        (m_ciclo.*operacao)();
        NotificadorSystemd::Vigia();
    }
    m_ciclo.ZerarSensorAtual();
}

void TNTServiceThread::run() {
    while (!TerminoPedido()) {
        QString passo;
        try {
            if (EstadoProcesso::LeituraAtiva.load()) {
                ExecutarCiclo(passo);
            }
            for (int i = 0; i < 2 && !TerminoPedido(); ++i) {
                if (!Pausar()) {
                    break;
                }
            }
        } catch (const std::exception& e) {
            ManipuladorExcecao::Proteger([this] { m_ciclo.FecharConexaoLeituras(); });
            Registrar("[ERRO no Execute]: " + passo + " " + ManipuladorExcecao::MensagemDe(e));
            Pausar();
        } catch (...) {
            ManipuladorExcecao::Proteger([this] { m_ciclo.FecharConexaoLeituras(); });
            Registrar("[ERRO no Execute]: " + passo + " erro desconhecido");
            Pausar();
        }
        NotificadorSystemd::Vigia();
    }
    Registrar(QStringLiteral("thread terminada!"));
}
