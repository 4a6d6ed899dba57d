/*
 * Computes the statistics of one period's readings. The readings are first put in recording order
 * as instants, and the recording interval is estimated from the steps between them. Each reading
 * is then credited with the time until the next one, capped at twice the interval, and that
 * coverage drives the expected count, the stretches without data, the time out of limits and the
 * excursions. The file also formats durations for the report text.
 */
#include "ResumoPeriodo.h"

#include <algorithm>
#include <cmath>

#include "OrdemGravacao.h"

namespace ResumoPeriodo {

namespace {

// Offset from Celsius to kelvin for the kinetic mean.
constexpr double kZeroAbsoluto = 273.15;

bool Fora(double valor, const TLimites& l) {
    // A value equal to a limit counts as out of range.
    return valor <= l.minimo || valor >= l.maximo;
}

// The readings in recording order: instants and values.
struct TSequencia {
    QList<qint64> instantes;
    QList<double> valores;
};

// OrdemGravacao::Ordenar returns each sample's index, so each ordered instant is paired back with
// its own value.
TSequencia EmOrdem(const QList<TAmostra>& amostras, const TPeriodo& p) {
    QList<QDateTime> horarios;
    horarios.reserve(amostras.size());
    for (const TAmostra& a : amostras) {
        horarios.append(a.momento);
    }
    TSequencia s;
    s.instantes.reserve(amostras.size());
    s.valores.reserve(amostras.size());
    for (const OrdemGravacao::TMomento& m :
         OrdemGravacao::Ordenar(horarios, p.fuso, p.intervaloConfiguradoS * 1000)) {
        s.instantes.append(m.instanteMs);
        s.valores.append(amostras[m.indice].valor);
    }
    return s;
}

// The period as instants: [inicio, fim).
std::pair<qint64, qint64> Janela(const TSequencia& s, const TPeriodo& p) {
    // Missing bounds fall back to the first and last reading. The end is one second after the
    // period's last instant, so a 23:59:59 end becomes midnight. It is clipped to now, so the part
    // of a day still to come is not counted as missing, and the window is then widened to contain
    // every reading.
    qint64 inicio = p.inicio.isValid() ? OrdemGravacao::Instante(p.inicio, p.fuso) : s.instantes.first();
    qint64 fim = p.fim.isValid() ? OrdemGravacao::Instante(p.fim, p.fuso) + 1000 : s.instantes.last();
    if (p.agora.isValid()) {
        fim = std::min(fim, p.agora.toMSecsSinceEpoch());
    }
    inicio = std::min(inicio, s.instantes.first());
    fim = std::max(fim, s.instantes.last());
    return {inicio, fim};
}

// How long each reading stands for, and the stretches without data.
struct TCobertura {
    QList<qint64> creditoMs;
    QList<bool> lacunaAntes;  // a stretch without data ends at this reading
    QList<TLacuna> lacunas;
    qint64 semDadosMs = 0;
};

TCobertura Cobrir(const TSequencia& s, qint64 intervaloMs, qint64 inicio, qint64 fim) {
    TCobertura c;
    const qsizetype n = s.instantes.size();
    // A step longer than twice the interval is a gap. With 300 s recording, a 700 s step credits
    // 600 s to its reading and counts the remaining 100 s as without data.
    const qint64 limite = 2 * intervaloMs;
    c.lacunaAntes.fill(false, n);
    // A leading gap counts in full, from the window's start to the first reading, since no reading
    // covers it.
    if (intervaloMs > 0 && s.instantes.first() - inicio > limite) {
        c.lacunas.append({inicio, s.instantes.first()});
        c.semDadosMs += s.instantes.first() - inicio;
        c.lacunaAntes[0] = true;
    }
    for (qsizetype k = 0; k < n; ++k) {
        const bool ultima = k + 1 == n;
        const qint64 proximo = ultima ? fim : s.instantes[k + 1];
        const qint64 passo = std::max<qint64>(0, proximo - s.instantes[k]);
        // Without a known interval there are no gaps: each reading is credited up to the next one,
        // and the last reading gets nothing.
        if (intervaloMs <= 0) {
            c.creditoMs.append(ultima ? 0 : passo);
            continue;
        }
        c.creditoMs.append(std::min(passo, limite));
        if (passo > limite) {
            c.lacunas.append({s.instantes[k], proximo});
            c.semDadosMs += passo - limite;
            // The last reading is credited toward the window's end, and a trailing gap has no
            // following reading to mark.
            if (!ultima) {
                c.lacunaAntes[k + 1] = true;
            }
        }
    }
    return c;
}

QList<TExcursao> Excursoes(const TSequencia& s, const TCobertura& c, const TLimites& l) {
    QList<TExcursao> excursoes;
    bool aberta = false;
    for (qsizetype k = 0; k < s.valores.size(); ++k) {
        const double v = s.valores[k];
        if (!Fora(v, l)) {
            aberta = false;
            continue;
        }
        const bool acima = v >= l.maximo;
        // A new excursion starts when none is open, after a stretch without data, or when readings
        // cross from one side to the other, so excursions above and below never merge.
        if (!aberta || c.lacunaAntes[k] || excursoes.last().acima != acima) {
            excursoes.append({s.instantes[k], s.instantes[k], v, acima, acima ? l.maximo : l.minimo});
            aberta = true;
        }
        TExcursao& e = excursoes.last();
        // The end moves to the reading's instant plus its credit, so an excursion lasts until the
        // next reading, or at most twice the interval.
        e.fimMs = s.instantes[k] + c.creditoMs[k];
        e.extremo = acima ? std::max(e.extremo, v) : std::min(e.extremo, v);
    }
    return excursoes;
}

}  // namespace

std::optional<double> TResumo::Completude() const {
    if (!esperadas || *esperadas <= 0) {
        return std::nullopt;
    }
    // Readings above the expected count are capped at 1: 290 readings of 288 expected give 1.0,
    // and 144 give 0.5.
    return std::min(1.0, static_cast<double>(leituras) / static_cast<double>(*esperadas));
}

qint64 Intervalo(QList<qint64> passosS, qint64 configuradoS) {
    passosS.removeIf([](qint64 p) { return p <= 0; });
    qint64 mediana = 0;
    if (!passosS.isEmpty()) {
        // For an even count this takes the upper of the two middle steps.
        const auto meio = passosS.begin() + passosS.size() / 2;
        std::nth_element(passosS.begin(), meio, passosS.end());
        mediana = *meio;
    }
    if (configuradoS <= 0) {
        return mediana;
    }
    // The median is accepted only within [configured, 1.5 × configured]. With 300 configured, a
    // median of 420 is kept, while 480 or 240 falls back to 300. With no configured value the
    // median is used, and it is 0 when no step is positive.
    return mediana >= configuradoS && mediana * 2 <= configuradoS * 3 ? mediana : configuradoS;
}

double TemperaturaCineticaMedia(const QList<double>& temperaturas) {
    if (temperaturas.isEmpty()) {
        return 0;
    }
    double soma = 0;
    for (double t : temperaturas) {
        // Each Celsius temperature becomes exp(-kDeltaHSobreR / kelvin); the mean of these is
        // turned back into kelvin and then into Celsius. Empty input gives 0.
        soma += std::exp(-kDeltaHSobreR / (t + kZeroAbsoluto));
    }
    const double media = soma / static_cast<double>(temperaturas.size());
    return kDeltaHSobreR / -std::log(media) - kZeroAbsoluto;
}

std::optional<TResumo> Calcular(const QList<TAmostra>& amostras, std::optional<TLimites> limites,
                                bool calcularMkt, const TPeriodo& periodo) {
    if (amostras.isEmpty()) {
        return std::nullopt;
    }
    const TSequencia s = EmOrdem(amostras, periodo);
    TResumo r;
    r.leituras = static_cast<int>(s.valores.size());
    const auto [menor, maior] = std::minmax_element(s.valores.begin(), s.valores.end());
    r.minimo = *menor;
    r.maximo = *maior;
    double soma = 0;
    for (double v : s.valores) {
        soma += v;
    }
    // leituras is at least 1 because empty input returned early.
    r.media = soma / r.leituras;
    if (calcularMkt) {
        r.mkt = TemperaturaCineticaMedia(s.valores);
    }
    QList<qint64> passos;
    passos.reserve(s.instantes.size());
    for (qsizetype k = 1; k < s.instantes.size(); ++k) {
        // Steps are truncated to whole seconds before the interval is estimated.
        passos.append((s.instantes[k] - s.instantes[k - 1]) / 1000);
    }
    r.intervaloS = Intervalo(passos, periodo.intervaloConfiguradoS);
    const auto [inicio, fim] = Janela(s, periodo);
    const TCobertura c = Cobrir(s, r.intervaloS * 1000, inicio, fim);
    if (r.intervaloS > 0) {
        // The window length divided by the interval, truncated: a 24 h window at 300 s expects 288
        // readings.
        r.esperadas = (fim - inicio) / (r.intervaloS * 1000);
        r.segundosSemDados = c.semDadosMs / 1000;
        r.lacunas = c.lacunas;
    }
    if (limites && limites->Definidos()) {
        qint64 fora = 0;
        for (qsizetype k = 0; k < s.valores.size(); ++k) {
            // Time out of limits sums the credit of each reading outside them, so it shares the
            // same gap cap as the coverage.
            fora += Fora(s.valores[k], *limites) ? c.creditoMs[k] : 0;
        }
        r.segundosFora = fora / 1000;
        r.excursoes = Excursoes(s, c, *limites);
    }
    return r;
}

QString TextoDuracao(qint64 segundos) {
    // Whole minutes, with negative input taken as 0: 3725 s gives "1 h 02 min" and 59 s gives "0
    // min".
    const qint64 minutos = std::max<qint64>(0, segundos) / 60;
    if (minutos < 60) {
        return QStringLiteral("%1 min").arg(minutos);
    }
    return QStringLiteral("%1 h %2 min").arg(minutos / 60).arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

QString TextoIntervalo(qint64 segundos) {
    segundos = std::max<qint64>(0, segundos);
    if (segundos < 60) {
        return QStringLiteral("%1 s").arg(segundos);
    }
    // 120 s gives "2 min", and 90 s gives "1 min 30 s".
    if (segundos % 60 == 0) {
        return QStringLiteral("%1 min").arg(segundos / 60);
    }
    return QStringLiteral("%1 min %2 s").arg(segundos / 60).arg(segundos % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace ResumoPeriodo
