#include "DentroDaTela.h"

#include <algorithm>

#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace {

QMargins Moldura(const QWidget& w) {
    const QRect g = w.geometry();
    const QRect f = w.frameGeometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

}  // namespace

void DentroDaTela(QWidget& janela) {
    const QScreen* tela = janela.screen();
    if (!tela) {
        return;
    }
    const QRect area = tela->availableGeometry();
    // Right after the first show the window manager has not framed the window yet: the frame of the
    // window it opens over stands in for its own.
    QMargins moldura = Moldura(janela);
    if (moldura.isNull() && janela.parentWidget()) {
        moldura = Moldura(*janela.parentWidget()->window());
    }
    const QSize cabe =
        (area.size() - QSize(moldura.left() + moldura.right(), moldura.top() + moldura.bottom()))
            .expandedTo({1, 1});
    if (janela.width() > cabe.width() || janela.height() > cabe.height()) {
        janela.resize(janela.size().boundedTo(cabe));  // never below the layout's minimum
    }
    QRect f = janela.geometry().marginsAdded(moldura);
    f.moveTop(std::clamp(f.top(), area.top(), std::max(area.top(), area.bottom() + 1 - f.height())));
    f.moveLeft(std::clamp(f.left(), area.left(), std::max(area.left(), area.right() + 1 - f.width())));
    const QRect g = f.marginsRemoved(moldura);
    if (g.topLeft() != janela.geometry().topLeft()) {
        janela.setGeometry(g);
    }
}
