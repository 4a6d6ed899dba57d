#include "ResumoPeriodo.h"

#include <algorithm>
#include <cmath>

namespace ResumoPeriodo {

namespace {

constexpr double kZeroAbsoluto = 273.15;

bool Fora(double valor, const TLimites& l) {
    return valor <= l.minimo || valor >= l.maximo;
}

}  // namespace

double TemperaturaCineticaMedia(const QList<double>& temperaturas) {
    if (temperaturas.isEmpty()) {
        return 0;
    }
    double soma = 0;
    for (double t : temperaturas) {
        soma += std::exp(-kDeltaHSobreR / (t + kZeroAbsoluto));
    }
    const double media = soma / static_cast<double>(temperaturas.size());
    return kDeltaHSobreR / -std::log(media) - kZeroAbsoluto;
}

std::optional<TResumo> Calcular(const QList<TAmostra>& amostras, std::optional<TLimites> limites,
                                bool calcularMkt) {
    if (amostras.isEmpty()) {
        return std::nullopt;
    }
    TResumo r;
    r.leituras = static_cast<int>(amostras.size());
    r.minimo = r.maximo = amostras.first().valor;
    double soma = 0;
    QList<double> valores;
    valores.reserve(amostras.size());
    for (const TAmostra& a : amostras) {
        r.minimo = std::min(r.minimo, a.valor);
        r.maximo = std::max(r.maximo, a.valor);
        soma += a.valor;
        valores.append(a.valor);
    }
    r.media = soma / r.leituras;
    if (calcularMkt) {
        r.mkt = TemperaturaCineticaMedia(valores);
    }
    if (limites && limites->Definidos()) {
        qint64 fora = 0;
        for (qsizetype i = 0; i + 1 < amostras.size(); ++i) {
            if (Fora(amostras[i].valor, *limites)) {
                fora += std::max<qint64>(0, amostras[i].momento.secsTo(amostras[i + 1].momento));
            }
        }
        r.segundosFora = fora;
    }
    return r;
}

QString TextoDuracao(qint64 segundos) {
    const qint64 minutos = std::max<qint64>(0, segundos) / 60;
    if (minutos < 60) {
        return QStringLiteral("%1 min").arg(minutos);
    }
    return QStringLiteral("%1 h %2 min").arg(minutos / 60).arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace ResumoPeriodo
