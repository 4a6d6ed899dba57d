// The preview of a long report draws only the pages that are looked at.
#include <QAction>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include "ApoioRelatorio.h"
#include "LeitorLayout.h"
#include "MotorRelatorio.h"
#include "PaginasRelatorio.h"
#include "PreviaRelatorio.h"

namespace {

// A month of one-minute readings: some nine hundred pages of the reading table.
TTabelaRemota MesDeLeituras() {
    TTabelaRemota t = TabelaRelatorioVazia();
    const QDateTime inicio(QDate(2026, 1, 1), QTime(0, 0));
    for (int i = 0; i < 31 * 24 * 60; ++i) {
        t.AdicionarLinha(
            {inicio.addSecs(60LL * i), "Câmara 1", -18.3 + (i % 7) * 0.1, 55.0, " ", -25, -15, 30, 80});
    }
    return t;
}

TMotorRelatorio::TPedido Pedido() {
    TMotorRelatorio::TPedido p;
    p.inicio = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    p.fim = QDateTime(QDate(2026, 1, 31), QTime(23, 59, 59));
    p.local = QLocale(QLocale::Portuguese, QLocale::Brazil);
    return p;
}

// Pixels that are not paper white nor the view's background: what was drawn on the pages.
int PixelsEscuros(const QImage& imagem) {
    int n = 0;
    for (int y = 0; y < imagem.height(); y += 2) {
        for (int x = 0; x < imagem.width(); x += 2) {
            n += qGray(imagem.pixel(x, y)) < 60 ? 1 : 0;
        }
    }
    return n;
}

TEST(PreviaRelatorio, DesenhaSoAsPaginasVistas) {
    Aplicacao();
    TMotorRelatorio motor(
        LeitorLayout::Carregar(QStringLiteral(ARVALIS_MODELOS) + "RelTemperaturaUmidade.xml"),
        MesDeLeituras(), Pedido());
    TPreviaRelatorio previa(motor);
    TPaginasRelatorio* paginas = previa.Paginas();
    QList<int> desenhadas;
    QObject::connect(paginas, &TPaginasRelatorio::PaginaDesenhada, [&](int p) { desenhadas << p; });
    const int total = paginas->Paginas();
    ASSERT_GT(total, 800);
    EXPECT_EQ(previa.findChild<QLabel*>("lblPaginas")->text().trimmed(), QStringLiteral("de %1").arg(total));

    previa.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desenhadas.isEmpty(); }, 30000));
    QCoreApplication::processEvents();
    EXPECT_LE(desenhadas.size(), 3) << "pages drawn when the preview opened";
    EXPECT_EQ(desenhadas.first(), 0);
    EXPECT_GT(PixelsEscuros(paginas->viewport()->grab().toImage()), 500) << "the first page has its text";

    // The last page: drawn when it comes into view, and only the pages on the way there that show.
    desenhadas.clear();
    previa.findChild<QAction*>("actUltimaPagina")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return desenhadas.contains(total - 1); }, 30000));
    QCoreApplication::processEvents();
    EXPECT_LE(desenhadas.size(), 3);
    EXPECT_EQ(previa.findChild<QSpinBox*>("spnPagina")->value(), paginas->PaginaAtual() + 1);
    EXPECT_GE(paginas->PaginaAtual(), total - 2);

    // A page seen again comes from the pages kept; a new zoom draws the visible ones afresh.
    desenhadas.clear();
    paginas->viewport()->repaint();
    EXPECT_TRUE(desenhadas.isEmpty());
    previa.findChild<QAction*>("actAjustarPagina")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desenhadas.isEmpty(); }, 30000));
    QCoreApplication::processEvents();
    EXPECT_LE(desenhadas.size(), 3);

    // Typed page numbers go there.
    desenhadas.clear();
    previa.findChild<QSpinBox*>("spnPagina")->setValue(400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return desenhadas.contains(399); }, 30000));
    EXPECT_EQ(paginas->PaginaAtual(), 399);
}

}  // namespace
