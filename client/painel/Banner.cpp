/*
 * Draws a scaled banner: a blue diagonal gradient, a bold title on the left and a smaller tagline
 * at the bottom right. It also paints a 32-pixel notification-area icon in code. The height
 * follows the width on each resize, and every font size and margin is derived from that height.
 */
#include "Banner.h"

#include <algorithm>

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

TBanner::TBanner(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("Image1"));
    setMinimumHeight(48);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TBanner::resizeEvent(QResizeEvent*) {
    // Keeps the 654:72 ratio within 48..120 pixels. A 654-wide banner gets 72; 300 wide gives 33,
    // raised to 48; 1200 wide gives 132, capped at 120.
    setFixedHeight(std::clamp(width() * 72 / 654, 48, 120));
}

void TBanner::paintEvent(QPaintEvent*) {
    QPainter g(this);
    QLinearGradient fundo(0, 0, width(), height());
    fundo.setColorAt(0, QColor(0, 70, 127));
    fundo.setColorAt(1, QColor(0, 140, 186));
    g.fillRect(rect(), fundo);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::white);
    QFont f = font();
    // The title is 40% of the height, never under 12 px: a 72-pixel banner gives 28 px.
    f.setPixelSize(std::max(12, height() * 4 / 10));
    f.setBold(true);
    g.setFont(f);
    const int margem = height() / 4;
    g.drawText(rect().adjusted(margem, 0, -margem, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Arvalis"));
    f.setPixelSize(std::max(9, height() * 18 / 100));
    f.setBold(false);
    g.setFont(f);
    g.drawText(rect().adjusted(margem, 0, -margem, -height() / 9), Qt::AlignBottom | Qt::AlignRight,
               QString::fromUtf8("Temperatura e umidade sob controle"));
}

QIcon TBanner::IconeBandeja() {
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(0, 105, 156));
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    g.setPen(QPen(Qt::white, 3));
    g.drawLine(QPointF(16, 7), QPointF(16, 20));
    g.setBrush(Qt::white);
    g.drawEllipse(QPointF(16, 23), 4, 4);
    return QIcon(p);
}
