#pragma once

#include <optional>

#include <QDateTime>
#include <QList>
#include <QTimeZone>

// The figures a report ends with for one value of one sensor over one period: count, minimum, maximum,
// mean, the mean kinetic temperature, the time outside the limits, the time without data with the
// stretches that make it up, the share of the expected readings that arrived, and every excursion.
// Pure: the readings in, the figures out.
//
//   ResumoPeriodo::TPeriodo p{inicio, fim, agora, QTimeZone::systemTimeZone(), 60};
//   auto r = ResumoPeriodo::Calcular(amostras, ResumoPeriodo::TLimites{2, 8}, true, p);
namespace ResumoPeriodo {

// Activation energy over the gas constant used for the mean kinetic temperature, in kelvin.
constexpr double kDeltaHSobreR = 10000.0;

struct TAmostra {
    QDateTime momento;  // the wall-clock time as stored (only its date and time are used)
    double valor = 0;
};

struct TLimites {
    double minimo = 0;
    double maximo = 0;
    // Limits of 0 and 0 belong to a sensor that is not in the list: there are none.
    bool Definidos() const { return minimo != 0 || maximo != 0; }
};

// What the readings are measured against.
struct TPeriodo {
    QDateTime inicio;  // the first day at 00:00:00, wall-clock time (invalid: the first reading)
    QDateTime fim;     // the last day at 23:59:59 (invalid: the last reading)
    QDateTime agora;   // the moment of issue: a period reaching past it ends there (invalid: no cut)
    QTimeZone fuso = QTimeZone::systemTimeZone();
    qint64 intervaloConfiguradoS = 0;  // the configured recording interval (TEMPO), 0 when unknown
};

// A stretch without readings: from the last reading before it (or the period's start) to the next
// reading (or the period's end).
struct TLacuna {
    qint64 inicioMs = 0;
    qint64 fimMs = 0;
};

// Consecutive readings beyond the same limit, with no stretch without data among them. It ends when
// the last of them stops counting (see Calcular).
struct TExcursao {
    qint64 inicioMs = 0;
    qint64 fimMs = 0;
    double extremo = 0;  // the highest value above the maximum, the lowest below the minimum
    bool acima = false;
    double limite = 0;  // the limit crossed
};

struct TResumo {
    int leituras = 0;
    double minimo = 0;
    double maximo = 0;
    double media = 0;
    std::optional<double> mkt;           // only when asked for (temperatures in °C)
    std::optional<qint64> segundosFora;  // only when the limits are defined
    qint64 intervaloS = 0;               // the recording interval used; 0 when unknown (one reading)
    std::optional<qint64> esperadas;     // readings expected over the period, at that interval
    std::optional<qint64> segundosSemDados;
    QList<TLacuna> lacunas;
    QList<TExcursao> excursoes;

    // Readings received over readings expected, at most 1; nullopt when nothing is expected.
    std::optional<double> Completude() const;
};

// The readings are put in recording order (OrdemGravacao: a repeated hour counts twice). Each reading
// stands for the time up to the next one, but for at most twice the recording interval: what lies
// beyond is time without data, listed as a stretch, and so is a start of the period more than twice
// the interval before the first reading. The last reading stands for the time up to the period's end,
// with the same bound. The time outside is the time of the readings at or beyond a limit; each
// excursion ends when the reading after it is back in range, or when its last reading's time runs out.
// nullopt for no readings.
std::optional<TResumo> Calcular(const QList<TAmostra>& amostras, std::optional<TLimites> limites,
                                bool calcularMkt, const TPeriodo& periodo);

// The recording interval the figures use, from the readings' steps (seconds, positive): their median,
// unless the configured interval is known and the median is not between it and one and a half times
// it (readings are being lost, or the setting changed): then the configured one. 0 when neither exists.
qint64 Intervalo(QList<qint64> passosS, qint64 configuradoS);

// The mean kinetic temperature in °C of temperatures in °C: ΔH/R over minus the log of the mean of
// exp(-ΔH/(R·T)), T in kelvin.
double TemperaturaCineticaMedia(const QList<double>& temperaturas);

// "3 h 05 min" style text of a duration in seconds (whole minutes, rounded down; "0 min" below one).
QString TextoDuracao(qint64 segundos);
// The recording interval: "1 min", "1 min 07 s", "45 s".
QString TextoIntervalo(qint64 segundos);

}  // namespace ResumoPeriodo
