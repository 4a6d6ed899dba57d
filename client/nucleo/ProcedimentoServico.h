#pragma once

#include <functional>

#include <QFuture>
#include <QObject>

class IControleServico;

// The start and stop procedures of the service window (IniciarServico, PararServico) and the
// reconnect's start, as steps on the UI thread: each service manager operation is awaited through its
// future and each pause is a timer, so the window stays live (and the waiting window painted) while
// they run. The procedure deletes itself after calling "concluido". "controle" must outlive it.
//
//   auto* p = new TProcedimentoServico(controle, janela);
//   p->Iniciar([](TProcedimentoServico::TResultado r) { ... });
class TProcedimentoServico : public QObject {
    Q_OBJECT
  public:
    struct TResultado {
        bool iniciou = false;   // this procedure started the service
        bool encerrar = false;  // the start found the service running after stopping it: end the client
    };
    using Concluido = std::function<void(TResultado)>;

    TProcedimentoServico(IControleServico& controle, QObject* pai, int esperaMs = 1500);

    // Not installed: nothing. Running: a pause. Otherwise: stop, pause; running now: end the client;
    // else start and pause.
    void Iniciar(Concluido concluido);
    // Installed: stop and pause.
    void Parar(Concluido concluido);
    // Installed and not running: start (no stop, no pause); a running service is left alone.
    void Reanimar(Concluido concluido);

  private:
    // Keeps "concluido"; not installed: ends at once, else goes on with "seguinte".
    void SeInstalado(Concluido concluido, std::function<void()> seguinte);
    void Passo(QFuture<bool> futuro, std::function<void(bool)> seguinte);
    void Pausa(std::function<void()> seguinte);
    void Fim();

    IControleServico& m_controle;
    int m_esperaMs;
    TResultado m_resultado;
    Concluido m_concluido;
};
