#include "GraficoRelatorio.h"

#include <algorithm>
#include <cmath>

#include <QChart>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QDateTimeAxis>
#include <QGraphicsScene>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include "ReducaoPixel.h"

namespace GraficoRelatorio {

namespace {

QList<QPointF> Pontos(const TDadosRelatorio& d, const QString& campo) {
    QList<QPointF> p;
    p.reserve(d.Linhas());
    const int iData = d.tabela.IndiceColuna(QStringLiteral("DTGRAVACAO"));
    const int iValor = d.tabela.IndiceColuna(campo);
    if (iData < 0 || iValor < 0) {
        return p;
    }
    for (int i = 0; i < d.Linhas(); ++i) {
        const QVariantList& linha = d.tabela.Linha(i);
        if (!linha.at(iValor).isNull()) {
            p.append({static_cast<double>(linha.at(iData).toDateTime().toMSecsSinceEpoch()),
                      linha.at(iValor).toDouble()});
        }
    }
    std::stable_sort(p.begin(), p.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    return p;
}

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

}  // namespace

void Desenhar(QPainter& painter, const QRectF& alvo, const LayoutRelatorio::TGrafico& g,
              const TDadosRelatorio& dados, double larguraMm) {
    const QList<QPointF> pontos = Pontos(dados, g.valor);
    const QSizeF tamanho(larguraMm * kPixelsPorMm, alvo.height() * larguraMm * kPixelsPorMm / alvo.width());

    auto* chart = new QChart;  // owned by the scene
    QGraphicsScene cena;
    cena.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), tamanho));
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setTitle(dados.Avaliar(-1, g.titulo).toHtmlEscaped());  // titles and names are rich text
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setLocalizeNumbers(true);
    chart->setLocale(dados.local);

    auto* serie = new QLineSeries;
    serie->setName(dados.Sensor().toHtmlEscaped());
    QPen caneta(g.cor);
    caneta.setWidthF(1.0);
    serie->setPen(caneta);
    const int colunas = std::max(1, static_cast<int>(std::lround(tamanho.width())));
    serie->replace(ReducaoPixel::Reduzir(pontos, colunas));
    chart->addSeries(serie);

    double yMin = 0, yMax = 1, x0 = 0, x1 = 1;
    if (!pontos.isEmpty()) {
        x0 = pontos.first().x();
        x1 = std::max(pontos.last().x(), x0 + 60000);
        const auto [menor, maior] = std::minmax_element(
            pontos.begin(), pontos.end(), [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
        yMin = menor->y();
        yMax = maior->y();
    }
    QList<QLineSeries*> limites;
    if (g.mostrarLimites && dados.Linhas() > 0) {
        const auto limite = [&](const QString& campo, const QString& nome) {
            if (campo.isEmpty()) {
                return;
            }
            const double y = dados.tabela.Valor(0, campo).toDouble();
            limites.append(LinhaLimite(nome + ' ' + dados.Numero(y, QStringLiteral("0.0")), y, x0, x1));
            yMin = std::min(yMin, y);
            yMax = std::max(yMax, y);
        };
        const double a = dados.tabela.Valor(0, g.limiteMinimo).toDouble();
        const double b = dados.tabela.Valor(0, g.limiteMaximo).toDouble();
        if (a != 0 || b != 0) {  // 0 and 0: a sensor without limits
            limite(g.limiteMinimo, QString::fromUtf8("Mínimo"));
            limite(g.limiteMaximo, QString::fromUtf8("Máximo"));
        }
    }
    for (QLineSeries* l : limites) {
        chart->addSeries(l);
    }

    auto* eixoX = new QDateTimeAxis;
    eixoX->setFormat(x1 - x0 > 2 * 86400000.0 ? QStringLiteral("dd/MM") : QStringLiteral("dd/MM hh:mm"));
    eixoX->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(x0)),
                    QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(x1)));
    eixoX->setTickCount(8);
    auto* eixoY = new QValueAxis;
    const double folga = std::max(0.5, (yMax - yMin) * 0.08);
    eixoY->setRange(std::floor(yMin - folga), std::ceil(yMax + folga));
    eixoY->applyNiceNumbers();
    eixoY->setTitleText(g.eixo.toHtmlEscaped());
    eixoY->setLabelFormat(QStringLiteral("%.1f"));
    chart->addAxis(eixoX, Qt::AlignBottom);
    chart->addAxis(eixoY, Qt::AlignLeft);
    for (QAbstractSeries* s : chart->series()) {
        s->attachAxis(eixoX);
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
    cena.render(&painter, alvo, cena.sceneRect(), Qt::IgnoreAspectRatio);
    painter.restore();
}

}  // namespace GraficoRelatorio
