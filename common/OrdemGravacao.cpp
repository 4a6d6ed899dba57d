#include "OrdemGravacao.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

namespace OrdemGravacao {

namespace {

constexpr qint64 kMsDia = 86400000;
constexpr qint64 kJulianoEpoca = 2440588;  // 1970-01-01

// From "inicioUtc" until the next segment's start, the zone's offset is "offsetMs".
struct TSegmento {
    qint64 inicioUtc;
    qint64 offsetMs;
};

// A repeated stretch of wall time: [inicio, fim) happens first with "antes", then with "depois".
struct TJanela {
    qint64 inicio;
    qint64 fim;
    qint64 antes;
    qint64 depois;
};

class TFuso {
  public:
    TFuso(const QTimeZone& fuso, qint64 menorParede, qint64 maiorParede) {
        if (!fuso.isValid()) {
            m_segmentos.push_back({std::numeric_limits<qint64>::min(), 0});
            return;
        }
        const QDateTime de = QDateTime::fromMSecsSinceEpoch(menorParede - 2 * kMsDia, Qt::UTC);
        const QDateTime ate = QDateTime::fromMSecsSinceEpoch(maiorParede + 2 * kMsDia, Qt::UTC);
        m_segmentos.push_back({std::numeric_limits<qint64>::min(), fuso.offsetFromUtc(de) * 1000LL});
        for (const QTimeZone::OffsetData& t : fuso.transitions(de, ate)) {
            const qint64 inicio = t.atUtc.toMSecsSinceEpoch();
            const qint64 offset = t.offsetFromUtc * 1000LL;
            const qint64 anterior = m_segmentos.back().offsetMs;
            if (offset < anterior) {
                m_janelas.push_back({inicio + offset, inicio + anterior, anterior, offset});
            }
            m_segmentos.push_back({inicio, offset});
        }
    }

    // The window holding "parede", or -1.
    int Janela(qint64 parede) const {
        for (size_t j = 0; j < m_janelas.size(); ++j) {
            if (parede >= m_janelas[j].inicio && parede < m_janelas[j].fim) {
                return static_cast<int>(j);
            }
        }
        return -1;
    }
    const TJanela& JanelaEm(int j) const { return m_janelas[static_cast<size_t>(j)]; }
    int Janelas() const { return static_cast<int>(m_janelas.size()); }

    // The offset of the first segment whose wall-time range holds "parede"; in a skipped stretch, the
    // offset before the skip.
    qint64 Offset(qint64 parede) const {
        for (size_t k = 0; k < m_segmentos.size(); ++k) {
            const qint64 offset = m_segmentos[k].offsetMs;
            if (k > 0 && parede < m_segmentos[k].inicioUtc + offset) {
                return m_segmentos[k - 1].offsetMs;
            }
            if (k + 1 == m_segmentos.size() || parede < m_segmentos[k + 1].inicioUtc + offset) {
                return offset;
            }
        }
        return m_segmentos.back().offsetMs;
    }

  private:
    std::vector<TSegmento> m_segmentos;
    std::vector<TJanela> m_janelas;
};

qint64 Mediana(std::vector<qint64> v) {
    if (v.empty()) {
        return 0;
    }
    const auto meio = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), meio, v.end());
    return *meio;
}

// The recording interval the readings show: the median of their positive steps outside repeated hours.
qint64 IntervaloObservado(const std::vector<qint64>& parede, const std::vector<int>& janela) {
    std::vector<qint64> passos;
    for (size_t k = 1; k < parede.size(); ++k) {
        const qint64 passo = parede[k] - parede[k - 1];
        if (passo > 0 && janela[k] < 0 && janela[k - 1] < 0) {
            passos.push_back(passo);
        }
    }
    return Mediana(std::move(passos));
}

// The chain "cadeia" of each reading of one window (positions "linhas", in wall order): two chains
// of readings about one interval apart; each reading joins the chain whose last step it best continues.
std::vector<int> Cadeias(const std::vector<qint64>& parede, const std::vector<qsizetype>& linhas,
                         qint64 intervalo) {
    std::vector<int> cadeia(linhas.size(), 0);
    qint64 ultima[2] = {parede[linhas[0]], 0};
    bool segundaIniciada = false;
    for (size_t k = 1; k < linhas.size(); ++k) {
        const qint64 w = parede[linhas[k]];
        const qint64 passo0 = w - ultima[0];
        bool outra = false;
        if (!segundaIniciada) {
            outra = passo0 * 4 < intervalo * 3;
            segundaIniciada = outra;
        } else {
            outra = std::llabs(w - ultima[1] - intervalo) < std::llabs(passo0 - intervalo);
        }
        cadeia[k] = outra ? 1 : 0;
        ultima[cadeia[k]] = w;
    }
    return cadeia;
}

// Marks the second pass among the readings "linhas" (positions, in the order received) of one window.
void SepararPassagens(const std::vector<qint64>& parede, const std::vector<qsizetype>& linhas,
                      qint64 intervalo, std::vector<bool>& segunda) {
    // Already in recording order: the wall clock steps back where the second pass begins.
    for (size_t k = 1; k < linhas.size(); ++k) {
        if (parede[linhas[k]] < parede[linhas[k - 1]]) {
            for (size_t r = k; r < linhas.size(); ++r) {
                segunda[linhas[r]] = true;
            }
            return;
        }
    }
    if (intervalo <= 0) {
        return;
    }
    const std::vector<int> cadeia = Cadeias(parede, linhas, intervalo);
    // The first pass goes on from the readings before the window, the second leads into those after
    // it; without them, the chain that starts first is the first pass.
    std::optional<qint64> primeira[2], ultima[2];
    for (size_t k = 0; k < linhas.size(); ++k) {
        const int c = cadeia[k];
        if (!primeira[c]) {
            primeira[c] = parede[linhas[k]];
        }
        ultima[c] = parede[linhas[k]];
    }
    const qsizetype antes = linhas.front() - 1;
    const qsizetype depois = linhas.back() + 1;
    const auto desvio = [&](int p1, int p2) {
        qint64 d = 0;
        if (antes >= 0 && primeira[p1]) {
            d += std::llabs(*primeira[p1] - parede[antes] - intervalo);
        }
        if (depois < static_cast<qsizetype>(parede.size()) && ultima[p2]) {
            d += std::llabs(parede[depois] - *ultima[p2] - intervalo);
        }
        return d;
    };
    const int segundaCadeia = primeira[1] && desvio(1, 0) < desvio(0, 1) ? 0 : 1;
    for (size_t k = 0; k < linhas.size(); ++k) {
        segunda[linhas[k]] = cadeia[k] == segundaCadeia;
    }
}

// One chain only: it is the second pass when the readings after the window continue it and those before
// do not.
void DecidirPassagemUnica(const std::vector<qint64>& parede, const std::vector<qsizetype>& linhas,
                          qint64 intervalo, std::vector<bool>& segunda) {
    const qsizetype primeira = linhas.front();
    const qsizetype ultima = linhas.back();
    const bool continuaAntes = primeira > 0 && parede[primeira] - parede[primeira - 1] <= 2 * intervalo;
    const bool continuaDepois = ultima + 1 < static_cast<qsizetype>(parede.size()) &&
                                parede[ultima + 1] - parede[ultima] <= 2 * intervalo;
    if (continuaDepois && !continuaAntes) {
        for (qsizetype l : linhas) {
            segunda[l] = true;
        }
    }
}

}  // namespace

qint64 Parede(const QDateTime& horario) {
    return (horario.date().toJulianDay() - kJulianoEpoca) * kMsDia + horario.time().msecsSinceStartOfDay();
}

qint64 Instante(const QDateTime& horario, const QTimeZone& fuso) {
    const qint64 parede = Parede(horario);
    return parede - TFuso(fuso, parede, parede).Offset(parede);
}

QList<TMomento> Ordenar(const QList<QDateTime>& horarios, const QTimeZone& fuso, qint64 intervaloMs) {
    const auto n = static_cast<size_t>(horarios.size());
    QList<TMomento> ordem;
    if (n == 0) {
        return ordem;
    }
    std::vector<qint64> parede(n);
    for (size_t k = 0; k < n; ++k) {
        parede[k] = Parede(horarios[static_cast<qsizetype>(k)]);
    }
    const auto [menor, maior] = std::minmax_element(parede.begin(), parede.end());
    const TFuso z(fuso, *menor, *maior);
    std::vector<int> janela(n);
    std::vector<std::vector<qsizetype>> porJanela(static_cast<size_t>(z.Janelas()));
    for (size_t k = 0; k < n; ++k) {
        janela[k] = z.Janela(parede[k]);
        if (janela[k] >= 0) {
            porJanela[static_cast<size_t>(janela[k])].push_back(static_cast<qsizetype>(k));
        }
    }
    const qint64 intervalo = intervaloMs > 0 ? intervaloMs : IntervaloObservado(parede, janela);
    std::vector<bool> segunda(n, false);
    for (const std::vector<qsizetype>& linhas : porJanela) {
        if (linhas.empty()) {
            continue;
        }
        SepararPassagens(parede, linhas, intervalo, segunda);
        if (std::none_of(linhas.begin(), linhas.end(), [&](qsizetype l) { return segunda[l]; })) {
            DecidirPassagemUnica(parede, linhas, intervalo, segunda);
        }
    }
    ordem.reserve(static_cast<qsizetype>(n));
    for (size_t k = 0; k < n; ++k) {
        qint64 offset = z.Offset(parede[k]);
        if (janela[k] >= 0) {
            const TJanela& j = z.JanelaEm(janela[k]);
            offset = segunda[k] ? j.depois : j.antes;
        }
        ordem.append({static_cast<qsizetype>(k), parede[k] - offset, static_cast<bool>(segunda[k])});
    }
    std::stable_sort(ordem.begin(), ordem.end(),
                     [](const TMomento& a, const TMomento& b) { return a.instanteMs < b.instanteMs; });
    return ordem;
}

}  // namespace OrdemGravacao
