#pragma once

#include <optional>

#include <QJsonValue>
#include <QString>

// A value that a simulated sensor reports, as a function of the seconds since the simulator started:
//   23.5                                                    fixed (also {"tipo":"fixo","valor":23.5})
//   {"tipo":"rampa","inicio":20,"por_segundo":0.1,"minimo":0,"maximo":40}   (minimo/maximo optional)
//   {"tipo":"seno","media":22,"amplitude":3,"periodo_s":60}
//   {"tipo":"degrau","antes":22,"depois":35,"segundo":30}   (the step out of range at a given second)
class TValorSimulado {
  public:
    static TValorSimulado Fixo(double valor);
    // Reads one of the forms above; on error returns nothing and says why in "erro".
    static std::optional<TValorSimulado> DeJson(const QJsonValue& json, QString* erro);

    double Em(double segundos) const;

  private:
    enum class TTipo { Fixo, Rampa, Seno, Degrau };
    TTipo m_tipo = TTipo::Fixo;
    double m_a = 0;  // valor / inicio / media / antes
    double m_b = 0;  // por_segundo / amplitude / depois
    double m_c = 0;  // periodo_s / segundo
    std::optional<double> m_minimo;
    std::optional<double> m_maximo;
};
