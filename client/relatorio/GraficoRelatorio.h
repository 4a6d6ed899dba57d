#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QTimeZone>

#include "DadosRelatorio.h"
#include "LayoutRelatorio.h"

class QPainter;

// Draws a layout's line chart (Qt Charts) of one value over the report's period, with the limit lines,
// into a rectangle of any paint device. The readings are placed at their real instants (a repeated hour
// is drawn twice as long as any other), the line breaks where readings are missing, and the series is
// reduced to each pixel column's extremes first. The time axis marks every local midnight, labelled
// with the date and year. Needs a QApplication; UI thread.
namespace GraficoRelatorio {

// Scene pixels per millimetre of the drawn chart (its fonts and lines are sized for this).
constexpr double kPixelsPorMm = 96 / 25.4;

void Desenhar(QPainter& painter, const QRectF& alvo, const LayoutRelatorio::TGrafico& grafico,
              const TDadosRelatorio& dados, double larguraMm);

// A mark of the time axis; an empty label marks a boundary without naming it.
struct TMarca {
    qint64 instanteMs = 0;
    QString rotulo;
};

// The marks of [inicioMs, fimMs]: every local midnight, "dd/MM/yyyy", at most "rotulos" of them
// labelled (every 1, 2, 3, 5, 7 or 14 days, from the first); for a period of up to two days also every
// 1, 2, 3, 6 or 12 hours, labelled "HH:mm". Pure.
QList<TMarca> MarcasTempo(qint64 inicioMs, qint64 fimMs, const QTimeZone& fuso, int rotulos);

}  // namespace GraficoRelatorio
