#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

#include <QString>
#include <QThread>

class ICicloMonitoramento;

// The monitoring worker: runs one cycle of ICicloMonitoramento while LeituraAtiva is on, then waits
// two pauses of 2000 ms, until PedirTermino. An error in a step ends that step only: it is logged as
// "[ERRO no Execute]: " + step text + " " + message, the readings connection is closed (the next
// statement reopens it) and the cycle goes on, so a failing recording (a full disk, a broken database)
// never keeps the alert, dialer and page steps from running.
// A stop request ends the waiting at once and a running cycle before its next sensor or step (the
// steps themselves see the service's stop token); the thread then logs "thread terminada!". Owned by the
// service object, which calls PedirTermino and wait(). After every sensor, every step and every turn it
// pings systemd's watchdog (NotificadorSystemd::Vigia): each of those is bounded by its own time-outs, so
// a worker held inside a cycle stops the pings and systemd restarts the service.
class TNTServiceThread : public QThread {
  public:
    // "ciclo" must outlive the thread.
    explicit TNTServiceThread(ICicloMonitoramento& ciclo,
                              std::chrono::milliseconds pausa = std::chrono::milliseconds(2000));
    TNTServiceThread(const TNTServiceThread&) = delete;
    TNTServiceThread& operator=(const TNTServiceThread&) = delete;
    ~TNTServiceThread() override;

    void PedirTermino();
    bool TerminoPedido() const;

  protected:
    void run() override;

  private:
    void ExecutarCiclo();
    template <typename F>
    void ExecutarPasso(const QString& passo, F&& f);
    void Falhou(const QString& passo, const QString& mensagem);
    bool Pausar();  // false when the end was requested
    void Registrar(const QString& linha);

    ICicloMonitoramento& m_ciclo;
    const std::chrono::milliseconds m_pausa;
    mutable std::mutex m_mutex;
    std::condition_variable m_condicao;
    bool m_terminar = false;  // guarded by m_mutex
};
