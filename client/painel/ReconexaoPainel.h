#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QTimer>

#include "ControleServico.h"
#include "EsperaReconexao.h"
#include "ProcedimentoServico.h"

class QWidget;
class TSessaoServico;

// The client's hold on the local service and on its connection to it: the service window's start and
// stop (with the waiting window shown meanwhile), and the reconnect after a loss. The reconnect waits
// longer after each failed attempt (TEsperaReconexao: 5 s up to 60 s), starts the service only when it
// is installed and not running, never stops one, and treats a service whose configuration is not there
// yet as not connected: it simply tries again later. One log line when the connection is lost, one
// when it returns. UI thread; the session must outlive it.
class TReconexaoPainel : public QObject {
    Q_OBJECT
  public:
    TReconexaoPainel(TSessaoServico& sessao, std::unique_ptr<IControleServico> controle, QWidget* janela);

    // The start or stop procedure with the waiting window; "depois" gets its outcome.
    void ControleServico(bool pboIniciar, std::function<void(TProcedimentoServico::TResultado)> depois);
    // This client started the service (a failed start-up may stop it; a reconnect never does).
    bool IniciouServico() const { return m_iniciouServico; }

    // The connection was lost (logged once) and, unless "agendar" is false, the next attempt is timed.
    void Perdida(bool agendar);
    // The connection is back (logged once after a loss); the pauses start over.
    void Restabelecida();
    // An attempt now (the "Reconectar ao Serviço" action, or the timer).
    void Tentar();
    void Parar();
    bool Tentando() const { return m_tentando; }

  signals:
    // An attempt loaded the configuration: the window starts its grid refresh.
    void Reconectada();

  private:
    void Agendar();

    TSessaoServico& m_sessao;
    std::unique_ptr<IControleServico> m_controle;
    QWidget* m_janela;
    QTimer* STLBotaoReconectar;
    TEsperaReconexao m_espera;
    bool m_iniciouServico = false;
    bool m_tentando = false;
    bool m_perdaRegistrada = false;
    bool m_parado = false;
};
