#pragma once

#include <QList>
#include <QPointF>

// Thins a time series for drawing: the horizontal range is cut into one column per pixel and each
// column keeps its lowest and its highest point (in the order they happened), so no excursion vanishes
// from the picture however many readings fall on one pixel. Pure.
//
//   QList<QPointF> desenho = ReducaoPixel::Reduzir(pontos, 1600);  // x = ms since the epoch
namespace ReducaoPixel {

// "pontos" in ascending x; "colunas" >= 1. At most 2 points per column come out, in ascending x.
QList<QPointF> Reduzir(const QList<QPointF>& pontos, int colunas);

}  // namespace ReducaoPixel
