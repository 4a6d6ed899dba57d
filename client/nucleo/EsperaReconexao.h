#pragma once

#include <chrono>

// The pauses between reconnect attempts after the connection to the service was lost: the first after
// the base (5 s), each next one twice the one before, never more than the ceiling (60 s); a connection
// that works again starts over. Pure.
//
//   TEsperaReconexao espera;
//   timer.start(espera.Proxima());   // 5 s, 10 s, 20 s, 40 s, 60 s, 60 s ...
//   espera.Reiniciar();              // connected again
class TEsperaReconexao {
  public:
    explicit TEsperaReconexao(std::chrono::milliseconds base = std::chrono::seconds(5),
                              std::chrono::milliseconds teto = std::chrono::seconds(60))
        : m_base(base), m_teto(teto), m_proxima(base) {}

    std::chrono::milliseconds Proxima();
    void Reiniciar() { m_proxima = m_base; }

  private:
    std::chrono::milliseconds m_base;
    std::chrono::milliseconds m_teto;
    std::chrono::milliseconds m_proxima;
};
