#pragma once

#include <atomic>
#include <chrono>
#include <functional>

#include <QObject>
#include <QThreadPool>
#include <QTimer>

// The dialer timer (STLDiscador): while it is on, a tick every 3000 ms whose exchange with the dialer
// runs on a pool thread of its own, so the main loop never waits for the device. The timer is one-shot
// and armed again only when the exchange has ended, so exchanges never overlap; once switched off, an
// exchange still running does not arm it again. Ticks exchange nothing until Liberar (the end of the
// service's creation). Lives on the thread that created it (the main thread); Ligar may be called from
// any thread. The destructor stops the timer and waits for a running exchange.
//
//   TAgendaDiscador agenda([&] { tick.STLDiscadorTimer(ip, porta); });
//   agenda.Ligar(parametros.tboAcionarDiscador);   // each configuration load
//   agenda.Liberar();                              // creation finished
class TAgendaDiscador : public QObject {
    Q_OBJECT
  public:
    static constexpr std::chrono::milliseconds kIntervalo{3000};

    // "troca" runs on the pool thread; what it raises is logged (ManipuladorExcecao) and the timer goes on.
    explicit TAgendaDiscador(std::function<void()> troca, std::chrono::milliseconds intervalo = kIntervalo,
                             QObject* parent = nullptr);
    ~TAgendaDiscador() override;
    TAgendaDiscador(const TAgendaDiscador&) = delete;
    TAgendaDiscador& operator=(const TAgendaDiscador&) = delete;

    // From now on ticks exchange.
    void Liberar() { m_liberada = true; }
    // Switches the timer on (ACIONARDIS of a configuration load) or off (also a device test, until the
    // next load). The timer itself is started or stopped on its own thread.
    void Ligar(bool ligado);
    bool Ligada() const { return m_ligada.load(); }
    // Own thread: whether the next tick is armed.
    bool Armada() const { return m_timer.isActive(); }

  private:
    void Disparar();
    void Rearmar();

    std::function<void()> m_troca;
    QTimer m_timer;
    QThreadPool m_pool;  // one thread: the exchanges
    std::atomic<bool> m_ligada{false};
    std::atomic<bool> m_liberada{false};
};
