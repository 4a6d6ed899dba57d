#pragma once

#include <QRectF>

#include "DadosRelatorio.h"
#include "LayoutRelatorio.h"

class QPainter;

// Draws a layout's line chart (Qt Charts) of one value over time, with the limit lines, into a
// rectangle of any paint device. The series is reduced to each pixel column's extremes first.
// Needs a QApplication; UI thread.
namespace GraficoRelatorio {

// Scene pixels per millimetre of the drawn chart (its fonts and lines are sized for this).
constexpr double kPixelsPorMm = 96 / 25.4;

void Desenhar(QPainter& painter, const QRectF& alvo, const LayoutRelatorio::TGrafico& grafico,
              const TDadosRelatorio& dados, double larguraMm);

}  // namespace GraficoRelatorio
