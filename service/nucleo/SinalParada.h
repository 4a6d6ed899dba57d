#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>

// The service's stop token: set once by the stop handler, seen by every piece that waits, so that a
// stop never has to sit out a cycle, a device time-out or a provider's answer. The worker looks at it
// between sensors and steps, the device links inside their connects, reads and pauses, the SMS requests
// in their local event loop, the request channel and its callers. Besides the flag it offers a timed
// wait that ends early, a descriptor (eventfd) that turns readable when the stop is requested, for
// poll() and socket notifiers, and observers called at the request. One per service object, which
// owns it; the pieces keep a pointer and must not outlive it. Any thread.
//
//   TSinalParada parada;
//   while (!parada.Pedida()) { ...; parada.Esperar(500ms); }
//   parada.Pedir();  // from the stop handler
class TSinalParada {
  public:
    TSinalParada();
    ~TSinalParada();
    TSinalParada(const TSinalParada&) = delete;
    TSinalParada& operator=(const TSinalParada&) = delete;

    // Sets the token, wakes every Esperar, makes the descriptor readable and calls the observers (on
    // the calling thread). Calling it again does nothing more.
    void Pedir();
    // Clears the token for a new start of the same service object.
    void Rearmar();
    bool Pedida() const { return m_pedida.load(); }
    // Waits "tempo" or until the stop is requested; false when the stop ended the wait (or had come).
    bool Esperar(std::chrono::milliseconds tempo) const;
    // Readable from the moment of the request until Rearmar; -1 when the system gave none.
    int Descritor() const { return m_fd; }

    // "aoPedir" runs inside Pedir, under the token's own lock: it must not call back into the token
    // (Pedida() is fine). Returns the number for Esquecer, which waits for a call under way.
    int Observar(std::function<void()> aoPedir);
    void Esquecer(int numero);

  private:
    std::atomic<bool> m_pedida{false};
    int m_fd = -1;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_condicao;
    std::map<int, std::function<void()>> m_observadores;  // guarded by m_mutex
    int m_proximo = 1;                                    // guarded by m_mutex
};
