/*
 * Paints the logo onto an RGB image with QPainter in layers: the gradient background first, then
 * the thermometer, the drop and the letter strokes. The image is then encoded as JPEG through an
 * in-memory buffer.
 */
#include "DesenhoLogoNorvex.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kLargura = 601;
constexpr int kAltura = 79;

// Strokes of each letter on a 4 x 7 grid, as polylines.
using Traco = QList<QPointF>;
// Each letter is a list of polylines in grid units; E and X need two strokes each.
const QList<QList<Traco>> kLetras = {
    {{{0, 7}, {0, 0}, {4, 7}, {4, 0}}},                        // N
    {{{0, 0}, {4, 0}, {4, 7}, {0, 7}, {0, 0}}},                // O
    {{{0, 7}, {0, 0}, {4, 0}, {4, 3.5}, {0, 3.5}, {4, 7}}},    // R
    {{{0, 0}, {2, 7}, {4, 0}}},                                // V
    {{{4, 0}, {0, 0}, {0, 7}, {4, 7}}, {{0, 3.5}, {3, 3.5}}},  // E
    {{{0, 0}, {4, 7}}, {{4, 0}, {0, 7}}},                      // X
};

void Fundo(QPainter& p) {
    QLinearGradient faixa(0, 0, kLargura, 0);
    faixa.setColorAt(0, QColor(0x0B, 0x3C, 0x6E));
    faixa.setColorAt(1, QColor(0x1F, 0x8F, 0xA8));
    p.fillRect(0, 0, kLargura, kAltura, faixa);
}

void Termometro(QPainter& p) {
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(Qt::NoBrush);
    // The tube outline is stroked without fill. Then the bulb is filled red, and a red bar without
    // outline joins the two. The bar is drawn last so it covers the tube's lower edge.
    p.drawRoundedRect(QRectF(30, 10, 14, 44), 7, 7);
    p.setBrush(QColor(0xE5, 0x39, 0x35));
    p.drawEllipse(QPointF(37, 60), 10, 10);
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(34, 28, 6, 30));
}

void Gota(QPainter& p) {
    QPainterPath gota;
    gota.moveTo(75, 12);
    gota.cubicTo(64, 32, 60, 42, 60, 52);
    gota.cubicTo(60, 62, 67, 68, 75, 68);
    gota.cubicTo(83, 68, 90, 62, 90, 52);
    gota.cubicTo(90, 42, 86, 32, 75, 12);
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(QColor(0x81, 0xD4, 0xFA));
    p.drawPath(gota);
}

void Nome(QPainter& p) {
    const qreal escala = 7.5;  // grid unit in pixels
    const QPointF origem(140, 13);
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    for (qsizetype i = 0; i < kLetras.size(); ++i) {
        // Letters advance 6.5 grid units (48.75 px), which is 4 units of width plus 2.5 of gap. So
        // the sixth letter starts at x 140 + 5 × 48.75 = 383.75 and ends near 413.75.
        const QPointF deslocamento = origem + QPointF(i * 6.5 * escala, 0);
        for (const Traco& traco : kLetras[i]) {
            QPolygonF linha;
            for (const QPointF& ponto : traco) {
                linha << deslocamento + ponto * escala;
            }
            p.drawPolyline(linha);
        }
    }
}

}  // namespace

namespace LogoNorvex {

QImage Desenhar() {
    QImage imagem(kLargura, kAltura, QImage::Format_RGB32);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    Fundo(p);
    Termometro(p);
    Gota(p);
    Nome(p);
    return imagem;
}

QByteArray DesenharJpeg() {
    QByteArray bytes;
    QBuffer saida(&bytes);
    saida.open(QIODevice::WriteOnly);
    QImageWriter escritor(&saida, "jpg");
    escritor.setQuality(90);
    // Any failure of the writer, such as no JPEG plugin, returns an empty array rather than
    // partial bytes.
    if (!escritor.write(Desenhar())) {
        return {};
    }
    return bytes;
}

}  // namespace LogoNorvex
