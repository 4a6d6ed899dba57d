/*
 * Drives reconnection to the local service and its start or stop. One single-shot timer times each
 * attempt, and m_espera supplies the pauses between them. m_tentando, m_parado and the timer's
 * state keep attempts from overlapping or piling up. Perdida and Restabelecida write one log line
 * for each loss and each return.
 */
#include "ReconexaoPainel.h"

#include <QFuture>
#include <QWidget>

#include "FRMPopups.h"
#include "SessaoServico.h"
#include "TextosPadrao.h"

using TextosPadrao::Texto;

namespace {

// The first pause, and a twelfth of the longest (tests shorten it).
std::chrono::milliseconds Base() {
    // A positive integer from the variable replaces the default of 5000 ms. m_espera gets that
    // value and twelve times it, which is 60000 ms by default.
    bool ok = false;
    const int v = qEnvironmentVariableIntValue("ARVALIS_PAINEL_RECONEXAO_MS", &ok);
    return std::chrono::milliseconds(ok && v > 0 ? v : 5000);
}

}  // namespace

TReconexaoPainel::TReconexaoPainel(TSessaoServico& sessao, std::unique_ptr<IControleServico> controle,
                                   QWidget* janela)
    : QObject(janela),
      m_sessao(sessao),
      m_controle(std::move(controle)),
      m_janela(janela),
      m_espera(Base(), Base() * 12) {
    STLBotaoReconectar = new QTimer(this);
    STLBotaoReconectar->setObjectName(QStringLiteral("STLBotaoReconectar"));
    STLBotaoReconectar->setSingleShot(true);
    connect(STLBotaoReconectar, &QTimer::timeout, this, &TReconexaoPainel::Tentar);
}

void TReconexaoPainel::ControleServico(bool pboIniciar,
                                       std::function<void(TProcedimentoServico::TResultado)> depois) {
    // The waiting window deletes itself on close and is closed in fim whatever the outcome.
    auto* espera = new TFRMTerm(m_janela);
    espera->setAttribute(Qt::WA_DeleteOnClose);
    espera->setWindowTitle(m_janela->windowTitle());
    espera->SetarLabel(pboIniciar ? Texto("cstIniciandoServico") : Texto("cstParandoServico"));
    espera->show();
    auto* procedimento = new TProcedimentoServico(*m_controle, this);
    const auto fim = [this, espera, depois](TProcedimentoServico::TResultado r) {
        espera->close();
        // m_iniciouServico only ever goes from false to true, so one start is remembered through
        // later outcomes.
        m_iniciouServico = m_iniciouServico || r.iniciou;
        if (depois) {
            depois(r);
        }
    };
    pboIniciar ? procedimento->Iniciar(fim) : procedimento->Parar(fim);
}

void TReconexaoPainel::Perdida(bool agendar) {
    // m_perdaRegistrada keeps repeated losses to one log line until Restabelecida clears it. A
    // failed log write is swallowed.
    if (!m_perdaRegistrada) {
        m_perdaRegistrada = true;
        try {
            m_sessao.Log().GravarLog(QStringLiteral("ArvalisRemoto-Desconectou do servidor"));
        } catch (const std::exception&) {
            // The log cannot be written: the status bar still says it.
        }
    }
    if (agendar) {
        // A loss with agendar clears m_parado, so scheduling resumes even after Parar.
        m_parado = false;
        Agendar();
    }
}

void TReconexaoPainel::Restabelecida() {
    // The pending attempt is cancelled and the pauses restart from the first one.
    STLBotaoReconectar->stop();
    m_espera.Reiniciar();
    if (m_perdaRegistrada) {
        m_perdaRegistrada = false;
        try {
            m_sessao.Log().GravarLog(QStringLiteral("ArvalisRemoto-Reconectou ao servidor"));
        } catch (const std::exception&) {
        }
    }
}

void TReconexaoPainel::Agendar() {
    // Nothing is scheduled while an attempt runs, after Parar, or while a pause is already
    // pending, so repeated calls neither duplicate nor shorten the wait.
    if (!m_tentando && !m_parado && !STLBotaoReconectar->isActive()) {
        STLBotaoReconectar->start(static_cast<int>(m_espera.Proxima().count()));
    }
}

void TReconexaoPainel::Parar() {
    m_parado = true;
    STLBotaoReconectar->stop();
}

void TReconexaoPainel::Tentar() {
    if (m_tentando || m_sessao.Conectado()) {
        return;
    }
    // The timer is stopped so that a manual attempt is not followed by a timed one.
    STLBotaoReconectar->stop();
    m_tentando = true;
    auto* procedimento = new TProcedimentoServico(*m_controle, this);
    procedimento->Reanimar([this](TProcedimentoServico::TResultado r) {
        m_iniciouServico = m_iniciouServico || r.iniciou;
        // The continuation runs with this as context. f.result() rethrows a failed reload, which
        // counts as not connected. Success emits Reconectada. A failure schedules the next pause
        // only when the session is still not connected.
        m_sessao.Recarregar(true).then(this, [this](QFuture<TRecarga> f) {
            m_tentando = false;
            bool ok = false;
            try {
                ok = f.result().configuracao;
            } catch (const std::exception& e) {
                m_sessao.RegistrarFalha(e);
            }
            if (ok) {
                emit Reconectada();
            } else if (!m_sessao.Conectado()) {
                Agendar();
            }
        });
    });
}
