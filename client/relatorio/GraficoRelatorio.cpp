/*
 * Draws a report's chart band into a painter. The band's readings are put in recording order, and
 * the line is split at recording gaps. Each stretch is thinned to about one point per pixel
 * column, and the sensor's limits are drawn as dashed lines. MarcasTempo picks midnight and hour
 * marks that fit the room for labels, and two category axes turn them into labels and grid lines.
 * The chart is laid out at a fixed pixel size in an off-screen scene, then rendered scaled into
 * the target rectangle.
 */
#include "GraficoRelatorio.h"

#include <algorithm>
#include <cmath>

#include <QCategoryAxis>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QSet>
#include <QValueAxis>

#include "OrdemGravacao.h"
#include "ReducaoPixel.h"

namespace GraficoRelatorio {

namespace {

constexpr qint64 kMsHora = 3600000;
constexpr double kPixelsPorRotulo = 78;  // room for "dd/MM/yyyy" and a gap

// The readings at their instants, in recording order.
QList<QPointF> Pontos(const TDadosRelatorio& d, const QString& campo) {
    // An empty list when the table lacks the date or the value column.
    QList<QPointF> p;
    const int iData = d.tabela.IndiceColuna(QStringLiteral("DTGRAVACAO"));
    const int iValor = d.tabela.IndiceColuna(campo);
    if (iData < 0 || iValor < 0) {
        return p;
    }
    QList<QDateTime> horarios;
    QList<double> valores;
    for (int i = 0; i < d.Linhas(); ++i) {
        const QVariantList& linha = d.tabela.Linha(i);
        // Rows with a null reading are dropped from both lists together, so they stay aligned for
        // "m.indice".
        if (!linha.at(iValor).isNull()) {
            horarios.append(linha.at(iData).toDateTime());
            valores.append(linha.at(iValor).toDouble());
        }
    }
    p.reserve(horarios.size());
    const auto ordem =
        OrdemGravacao::Ordenar(horarios, d.periodo.fuso, d.periodo.intervaloConfiguradoS * 1000);
    for (const OrdemGravacao::TMomento& m : ordem) {
        p.append({static_cast<double>(m.instanteMs), valores[m.indice]});
    }
    return p;
}

// The stretches of the line: a step longer than "passoMaximo" breaks it.
QList<QList<QPointF>> Trechos(const QList<QPointF>& pontos, double passoMaximo) {
    // Points at 0, 60000 and 300000 ms with a maximum step of 120000 give two stretches, [0,
    // 60000] and [300000]; no points give no stretches.
    QList<QList<QPointF>> trechos;
    for (qsizetype k = 0; k < pontos.size(); ++k) {
        if (k == 0 || pontos[k].x() - pontos[k - 1].x() > passoMaximo) {
            trechos.append(QList<QPointF>());
        }
        trechos.last().append(pontos[k]);
    }
    return trechos;
}

// A two-point horizontal series at height y, drawn dashed in red across the whole axis.
QLineSeries* LinhaLimite(const QString& nome, double y, double x0, double x1) {
    auto* s = new QLineSeries;
    s->setName(nome);
    s->append(x0, y);
    s->append(x1, y);
    QPen caneta(QColor(0xc0, 0x20, 0x20));
    caneta.setStyle(Qt::DashLine);
    caneta.setWidthF(1.2);
    s->setPen(caneta);
    return s;
}

// The value's series, one per stretch; only the first is named in the legend.
QList<QLineSeries*> Series(QChart* chart, const QList<QPointF>& pontos, const LayoutRelatorio::TGrafico& g,
                           const TDadosRelatorio& dados, int colunas, double x0, double x1) {
    // Steps between neighbouring points, in whole seconds.
    QList<qint64> passos;
    for (qsizetype k = 1; k < pontos.size(); ++k) {
        passos.append(static_cast<qint64>((pontos[k].x() - pontos[k - 1].x()) / 1000));
    }
    const qint64 intervalo = ResumoPeriodo::Intervalo(passos, dados.periodo.intervaloConfiguradoS);
    const double largura = std::max(1.0, x1 - x0);
    // A gap narrower than a pixel column cannot be seen: the line goes on.
    const double passoMaximo =
        intervalo > 0 ? std::max(2000.0 * static_cast<double>(intervalo), largura / colunas) : largura;
    QList<QLineSeries*> series;
    QPen caneta(g.cor);
    caneta.setWidthF(1.0);
    for (const QList<QPointF>& trecho : Trechos(pontos, passoMaximo)) {
        auto* s = new QLineSeries;
        // Escaped because series names are rich text.
        s->setName(dados.Sensor().toHtmlEscaped());
        s->setPen(caneta);
        const double parte = (trecho.last().x() - trecho.first().x()) / largura;
        s->replace(
            ReducaoPixel::Reduzir(trecho, std::max(1, static_cast<int>(std::lround(parte * colunas)))));
        chart->addSeries(s);
        if (!series.isEmpty()) {
            for (QLegendMarker* m : chart->legend()->markers(s)) {
                m->setVisible(false);
            }
        }
        series.append(s);
    }
    return series;
}

// The time axis: the named marks carry the labels (each label gets the room up to the next one); a
// second axis without labels draws a grid line at every mark, so every midnight is seen.
std::pair<QCategoryAxis*, QCategoryAxis*> EixosTempo(double x0, double x1, const QTimeZone& fuso,
                                                     double larguraPx) {
    // The start value one millisecond below x0 lets a mark exactly at x0 still close a category.
    auto* rotulado = new QCategoryAxis;
    auto* grade = new QCategoryAxis;
    for (QCategoryAxis* eixo : {rotulado, grade}) {
        eixo->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        eixo->setRange(x0, x1);
        eixo->setStartValue(x0 - 1);
        eixo->setGridLineVisible(true);
    }
    grade->setLabelsVisible(false);
    grade->setLineVisible(false);
    // 800 px of width allows 800 / 78 = 10 labels; never fewer than 2.
    const int rotulos = std::max(2, static_cast<int>(larguraPx / kPixelsPorRotulo));
    QSet<QString> usados;
    int semNome = 0;
    for (const TMarca& m : MarcasTempo(static_cast<qint64>(x0), static_cast<qint64>(x1), fuso, rotulos)) {
        // Category labels must differ: the hours repeat every day, and the grid's marks are unnamed.
        grade->append(QString(++semNome, QChar(0x200B)), static_cast<double>(m.instanteMs));
        // The period's end is not named (its label would stand half outside the chart).
        if (m.rotulo.isEmpty() || m.instanteMs >= static_cast<qint64>(x1)) {
            continue;
        }
        QString rotulo = m.rotulo;
        // A label seen before, such as "12:00" on the next day, gets another zero-width space
        // until it is unique.
        while (usados.contains(rotulo)) {
            rotulo += QChar(0x200B);
        }
        usados.insert(rotulo);
        rotulado->append(rotulo, static_cast<double>(m.instanteMs));
    }
    return {rotulado, grade};
}

}  // namespace

// Returns no marks for an empty or reversed period; otherwise the marks ascend in time.
QList<TMarca> MarcasTempo(qint64 inicioMs, qint64 fimMs, const QTimeZone& fuso, int rotulos) {
    QList<TMarca> marcas;
    if (fimMs <= inicioMs) {
        return marcas;
    }
    rotulos = std::max(1, rotulos);
    const QDate primeiro = QDateTime::fromMSecsSinceEpoch(inicioMs, fuso).date();
    const QDate ultimo = QDateTime::fromMSecsSinceEpoch(fimMs, fuso).date().addDays(1);
    // The range runs from the start's date to the day after the end's date: a period within one
    // date gives dias = 2, which selects hour marks.
    const qint64 dias = primeiro.daysTo(ultimo) + 1;
    const bool horas = dias <= 4;  // a period of up to two days (its midnights on either side)
    int passoDias = 14;
    // The smallest step whose labelled days fit: 30 days with 10 labels tries 1 (30) and 2 (15),
    // then takes 3 ((30 + 2) / 3 = 10).
    for (int p : {1, 2, 3, 5, 7, 14}) {
        if ((dias + p - 1) / p <= rotulos) {
            passoDias = p;
            break;
        }
    }
    int passoHoras = 12;
    // Same for hours: a 24-hour period with 10 labels takes 3, since 86400000 / 10800000 = 8 fits.
    for (int p : {1, 2, 3, 6, 12}) {
        if ((fimMs - inicioMs) / (kMsHora * p) <= rotulos) {
            passoHoras = p;
            break;
        }
    }
    qint64 ultimoMs = inicioMs - 1;
    int dia = 0;
    for (QDate d = primeiro; d <= ultimo; d = d.addDays(1), ++dia) {
        // In day mode the step of 24 yields only the midnight.
        for (int h = 0; h < 24; h += horas ? passoHoras : 24) {
            const qint64 ms = OrdemGravacao::Instante(QDateTime(d, QTime(h, 0)), fuso);
            if (ms < inicioMs || ms > fimMs || ms <= ultimoMs) {
                continue;  // outside the period, or an hour the clock skipped
            }
            ultimoMs = ms;
            QString rotulo;
            if (h == 0) {
                // In hour mode every midnight shows its date; in day mode only every passoDias-th
                // day from the first date does. Unnamed midnights still become marks, and so grid
                // lines.
                rotulo = horas || dia % passoDias == 0 ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
            } else {
                // Zero-padded hour, so 3 gives "03:00".
                rotulo = QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0'));
            }
            marcas.append({ms, rotulo});
        }
    }
    return marcas;
}

void Desenhar(QPainter& painter, const QRectF& alvo, const LayoutRelatorio::TGrafico& g,
              const TDadosRelatorio& dados, double larguraMm) {
    const QList<QPointF> pontos = Pontos(dados, g.valor);
    // The chart is laid out in pixels for the band's width in mm. Its height keeps the target's
    // aspect ratio: a 200 × 100 target at 180 mm gets a height of 90 mm worth of pixels.
    const QSizeF tamanho(larguraMm * kPixelsPorMm, alvo.height() * larguraMm * kPixelsPorMm / alvo.width());

    auto* chart = new QChart;  // owned by the scene
    // The scene is local, so the chart it owns is destroyed when drawing returns.
    QGraphicsScene cena;
    cena.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), tamanho));
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setTitle(dados.Avaliar(-1, g.titulo).toHtmlEscaped());  // titles and names are rich text
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setLocalizeNumbers(true);
    chart->setLocale(dados.local);

    // The axis spans the period asked for; readings outside it (there are none) would widen it.
    const ResumoPeriodo::TPeriodo& p = dados.periodo;
    double x0 = p.inicio.isValid() ? static_cast<double>(OrdemGravacao::Instante(p.inicio, p.fuso)) : 0;
    // The axis ends one second past the period's end instant.
    double x1 = p.fim.isValid() ? static_cast<double>(OrdemGravacao::Instante(p.fim, p.fuso) + 1000) : 0;
    double yMin = 0, yMax = 1;
    if (!pontos.isEmpty()) {
        x0 = p.inicio.isValid() ? std::min(x0, pontos.first().x()) : pontos.first().x();
        // The axis is widened to the first and last points and to at least one minute.
        x1 = std::max({x1, pontos.last().x(), x0 + 60000});
        const auto [menor, maior] = std::minmax_element(
            pontos.begin(), pontos.end(), [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
        yMin = menor->y();
        yMax = maior->y();
    }
    // The one-minute minimum also holds when there are no points.
    x1 = std::max(x1, x0 + 60000);
    const int colunas = std::max(1, static_cast<int>(std::lround(tamanho.width())));
    Series(chart, pontos, g, dados, colunas, x0, x1);

    if (g.mostrarLimites && dados.Linhas() > 0) {
        // The limits are read from the first row, in the fields the band names.
        const double a = dados.tabela.Valor(0, g.limiteMinimo).toDouble();
        const double b = dados.tabela.Valor(0, g.limiteMaximo).toDouble();
        const auto limite = [&](const QString& campo, double y, const QString& nome) {
            // A band without a field for this limit draws no line for it.
            if (campo.isEmpty()) {
                return;
            }
            chart->addSeries(LinhaLimite(nome + ' ' + dados.Numero(y, QStringLiteral("0.0")), y, x0, x1));
            yMin = std::min(yMin, y);
            // The range grows to take in the limit, so its line is never clipped.
            yMax = std::max(yMax, y);
        };
        if (a != 0 || b != 0) {  // 0 and 0: a sensor without limits
            limite(g.limiteMinimo, a, QString::fromUtf8("Mínimo"));
            limite(g.limiteMaximo, b, QString::fromUtf8("Máximo"));
        }
    }

    const auto [eixoX, eixoDias] = EixosTempo(x0, x1, p.fuso, tamanho.width());
    auto* eixoY = new QValueAxis;
    // Readings from 2 to 8 give a margin of max(0.5, 6 × 0.08 = 0.48) = 0.5, so the range is
    // floor(1.5) = 1 to ceil(8.5) = 9 before nice numbers adjust it.
    const double folga = std::max(0.5, (yMax - yMin) * 0.08);
    eixoY->setRange(std::floor(yMin - folga), std::ceil(yMax + folga));
    eixoY->applyNiceNumbers();
    eixoY->setTitleText(g.eixo.toHtmlEscaped());
    eixoY->setLabelFormat(QStringLiteral("%.1f"));
    chart->addAxis(eixoX, Qt::AlignBottom);
    chart->addAxis(eixoDias, Qt::AlignBottom);
    chart->addAxis(eixoY, Qt::AlignLeft);
    // Every series, limit lines included, is attached to both time axes and the value axis, so all
    // share one coordinate system.
    for (QAbstractSeries* s : chart->series()) {
        s->attachAxis(eixoX);
        s->attachAxis(eixoDias);
        s->attachAxis(eixoY);
    }
    // The chart lays itself out on posted events; have it done now, before drawing.
    chart->setGeometry(QRectF(QPointF(0, 0), tamanho));
    if (chart->layout()) {
        chart->layout()->activate();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    cena.setSceneRect(QRectF(QPointF(0, 0), tamanho));
    painter.save();
    // The scene already has the target's aspect ratio, so ignoring the ratio only scales it evenly
    // into the target.
    cena.render(&painter, alvo, cena.sceneRect(), Qt::IgnoreAspectRatio);
    painter.restore();
}

}  // namespace GraficoRelatorio
