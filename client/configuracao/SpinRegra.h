#pragma once

#include <functional>

#include <QSpinBox>

// A number box with arrows whose steps may be refused by a rule (the balance limits, the SMS resend
// minutes); typing can be switched off while the arrows keep working.
class TSpinRegra : public QSpinBox {
  public:
    using Regra = std::function<bool(int novo, int passos)>;
    explicit TSpinRegra(QWidget* pai = nullptr) : QSpinBox(pai) {}
    void DefinirRegra(Regra r) { m_regra = std::move(r); }
    void DefinirRegraLigada(bool ligada) { m_ligada = ligada; }
    void SomenteSetas(bool sim);

    void stepBy(int passos) override;

  private:
    Regra m_regra;
    bool m_ligada = true;
};
