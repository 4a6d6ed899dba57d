/*
 * Implements the per-column min/max thinning of a time series in one pass over points already
 * sorted by x.
 */
#include "ReducaoPixel.h"

#include <algorithm>
#include <cmath>

namespace ReducaoPixel {

namespace {

// Appends the column's extremes, the earlier one first (one point when they are the same).
void FecharColuna(QList<QPointF>& saida, const QPointF& menor, const QPointF& maior) {
    if (menor == maior) {
        saida.append(menor);
    } else if (menor.x() <= maior.x()) {
        saida.append(menor);
        saida.append(maior);
    } else {
        saida.append(maior);
        saida.append(menor);
    }
}

}  // namespace

QList<QPointF> Reduzir(const QList<QPointF>& pontos, int colunas) {
    colunas = std::max(colunas, 1);
    // Inputs that already fit in two points per column are returned unchanged: 3000 points for
    // 1600 columns pass through.
    if (pontos.size() <= 2LL * colunas) {
        return pontos;
    }
    const double x0 = pontos.first().x();
    const double largura = pontos.last().x() - x0;
    QList<QPointF> saida;
    saida.reserve(2LL * colunas);
    qint64 colunaAtual = -1;
    QPointF menor, maior;
    for (const QPointF& p : pontos) {
        const qint64 coluna =
            largura > 0 ? std::min<qint64>(colunas - 1, static_cast<qint64>((p.x() - x0) / largura * colunas))
                        : 0;
        // Sorted input visits each column only once, so a change of column closes the previous one
        // for good.
        if (coluna != colunaAtual) {
            if (colunaAtual >= 0) {
                FecharColuna(saida, menor, maior);
            }
            colunaAtual = coluna;
            menor = maior = p;
            continue;
        }
        if (p.y() < menor.y()) {
            menor = p;
        }
        if (p.y() > maior.y()) {
            maior = p;
        }
    }
    // The loop never closes the last column, so it is closed here. pontos has more than two points
    // at this stage, so menor and maior are set.
    FecharColuna(saida, menor, maior);
    return saida;
}

}  // namespace ReducaoPixel
