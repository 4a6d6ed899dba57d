#pragma once

#include <optional>

#include <QDateTime>
#include <QList>

// The figures a report ends with for one sensor and one period: count, minimum, maximum, mean, the mean
// kinetic temperature and the time spent outside the limits. Pure: the readings in, the figures out.
//
//   QList<ResumoPeriodo::TAmostra> a{{t0, 4.0}, {t1, 9.5}};
//   auto r = ResumoPeriodo::Calcular(a, ResumoPeriodo::TLimites{2, 8}, true);
namespace ResumoPeriodo {

// Activation energy over the gas constant used for the mean kinetic temperature, in kelvin.
constexpr double kDeltaHSobreR = 10000.0;

struct TAmostra {
    QDateTime momento;
    double valor = 0;
};

struct TLimites {
    double minimo = 0;
    double maximo = 0;
    // Limits of 0 and 0 belong to a sensor that is not in the list: there are none.
    bool Definidos() const { return minimo != 0 || maximo != 0; }
};

struct TResumo {
    int leituras = 0;
    double minimo = 0;
    double maximo = 0;
    double media = 0;
    std::optional<double> mkt;           // only when asked for (temperatures in °C)
    std::optional<qint64> segundosFora;  // only when the limits are defined
};

// A reading at or beyond a limit is outside, as everywhere in the system. Each reading stands for the
// time up to the next one, so the time outside is the sum of the intervals that begin with a reading
// outside; the last reading adds nothing. Readings must be in time order. nullopt for no readings.
std::optional<TResumo> Calcular(const QList<TAmostra>& amostras, std::optional<TLimites> limites,
                                bool calcularMkt);

// The mean kinetic temperature in °C of temperatures in °C: ΔH/R over minus the log of the mean of
// exp(-ΔH/(R·T)), T in kelvin.
double TemperaturaCineticaMedia(const QList<double>& temperaturas);

// "3 h 05 min" style text of a duration in seconds (whole minutes, rounded down; "0 min" below one).
QString TextoDuracao(qint64 segundos);

}  // namespace ResumoPeriodo
