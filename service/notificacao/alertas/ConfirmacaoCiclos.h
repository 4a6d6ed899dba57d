#pragma once

// The confirmation of an e-mail or SMS alert: a cycle that composed an alert counts one, and the third
// such cycle confirms it (the alert goes out) and starts the count again. Cycles without an alert leave
// the count as it is. A value owned by one alert kind, used on the main thread.
//
//   if (m_confirmaEnvio.Contar(!ttyMensagem.isEmpty())) { ...send...; }
class TConfirmacaoCiclos {
  public:
    // Cycles with an alert that confirm it.
    static constexpr int kCiclosParaConfirmar = 3;

    // Counts one cycle; true when this cycle confirms the alert (the count is then back at 0).
    bool Contar(bool houveAlerta) {
        if (houveAlerta) {
            ++m_ciclos;
        }
        if (m_ciclos < kCiclosParaConfirmar) {
            return false;
        }
        m_ciclos = 0;
        return true;
    }
    void Zerar() { m_ciclos = 0; }
    int Ciclos() const { return m_ciclos; }

  private:
    int m_ciclos = 0;
};
