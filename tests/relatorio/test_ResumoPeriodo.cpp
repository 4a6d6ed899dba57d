#include <gtest/gtest.h>

#include "ReducaoPixel.h"
#include "ResumoPeriodo.h"

namespace {

using ResumoPeriodo::TAmostra;
using ResumoPeriodo::TLimites;

const QDateTime kInicio(QDate(2026, 1, 1), QTime(0, 0));

// One reading a minute from kInicio.
QList<TAmostra> PorMinuto(const QList<double>& valores) {
    QList<TAmostra> a;
    for (qsizetype i = 0; i < valores.size(); ++i) {
        a.append({kInicio.addSecs(60 * i), valores[i]});
    }
    return a;
}

TEST(ResumoPeriodo, Figuras) {
    struct Caso {
        const char* nome;
        QList<double> valores;
        std::optional<TLimites> limites;
        int leituras;
        double minimo, maximo, media, mkt;
        std::optional<qint64> fora;
    };
    const Caso casos[] = {
        // A constant series: every figure is the value itself, nothing outside.
        {"constante", {5, 5, 5, 5}, TLimites{2, 8}, 4, 5, 5, 5, 5, 0},
        // A step from 4 to 10 after two minutes, limits 2..8: minutes 2 and 3 begin outside (the last
        // reading adds nothing), so 120 s.
        {"degrau", {4, 4, 10, 10, 10}, TLimites{2, 8}, 5, 4, 10, 7.6, 8.0846, 120},
        // 20 °C and 30 °C: exp(-10000/293.15) = 1.53196e-15, exp(-10000/303.15) = 4.71999e-15, mean
        // 3.12597e-15, -ln = 33.3991, 10000/33.3991 = 299.41 K, 26.26 °C (above the arithmetic 25).
        {"mkt a mao", {20, 30}, std::nullopt, 2, 20, 30, 25, 26.2599, std::nullopt},
        // A value equal to a limit is outside, as in the alert rules.
        {"no limite conta fora", {8, 5, 2, 5}, TLimites{2, 8}, 4, 2, 8, 5, 5.2726, 120},
        // Limits 0 and 0 (sensor not in the list): no time outside.
        {"sem limites", {-20, -18}, TLimites{0, 0}, 2, -20, -18, -19, -18.9268, std::nullopt},
    };
    for (const Caso& c : casos) {
        const auto r = ResumoPeriodo::Calcular(PorMinuto(c.valores), c.limites, true);
        ASSERT_TRUE(r) << c.nome;
        EXPECT_EQ(r->leituras, c.leituras) << c.nome;
        EXPECT_DOUBLE_EQ(r->minimo, c.minimo) << c.nome;
        EXPECT_DOUBLE_EQ(r->maximo, c.maximo) << c.nome;
        EXPECT_NEAR(r->media, c.media, 1e-9) << c.nome;
        ASSERT_TRUE(r->mkt) << c.nome;
        EXPECT_NEAR(*r->mkt, c.mkt, 1e-3) << c.nome;
        EXPECT_EQ(r->segundosFora, c.fora) << c.nome;
    }
    EXPECT_FALSE(ResumoPeriodo::Calcular({}, TLimites{2, 8}, true));
    EXPECT_FALSE(ResumoPeriodo::Calcular(PorMinuto({50}), std::nullopt, false)->mkt);
}

TEST(ResumoPeriodo, IntervalosIrregularesContamSeuTempo) {
    const QList<TAmostra> a{
        {kInicio, 9}, {kInicio.addSecs(3600), 5}, {kInicio.addSecs(3630), 9}, {kInicio.addSecs(3700), 9}};
    EXPECT_EQ(*ResumoPeriodo::Calcular(a, TLimites{2, 8}, false)->segundosFora, 3600 + 70);
}

TEST(ResumoPeriodo, TextoDuracao) {
    EXPECT_EQ(ResumoPeriodo::TextoDuracao(0), "0 min");
    EXPECT_EQ(ResumoPeriodo::TextoDuracao(119), "1 min");
    EXPECT_EQ(ResumoPeriodo::TextoDuracao(3600 * 26 + 5 * 60), "26 h 05 min");
}

TEST(ReducaoPixel, GuardaOsExtremosDeCadaColuna) {
    // A month of one-minute readings with one single-minute spike up and one down.
    QList<QPointF> pontos;
    const int n = 44640;
    for (int i = 0; i < n; ++i) {
        double y = 5 + (i % 7) * 0.01;
        if (i == 12345) {
            y = 30;
        }
        if (i == 40000) {
            y = -12;
        }
        pontos.append({i * 60000.0, y});
    }
    const QList<QPointF> r = ReducaoPixel::Reduzir(pontos, 800);
    EXPECT_LE(r.size(), 1600);
    EXPECT_GE(r.size(), 800);
    EXPECT_TRUE(r.contains(QPointF(12345 * 60000.0, 30)));
    EXPECT_TRUE(r.contains(QPointF(40000 * 60000.0, -12)));
    EXPECT_EQ(r.first(), pontos.first());
    for (qsizetype i = 1; i < r.size(); ++i) {
        ASSERT_LT(r[i - 1].x(), r[i].x()) << i;
    }
}

TEST(ReducaoPixel, PoucosPontosPassamInteiros) {
    const QList<QPointF> p{{0, 1}, {1, 3}, {2, 2}};
    EXPECT_EQ(ReducaoPixel::Reduzir(p, 2), p);
    EXPECT_TRUE(ReducaoPixel::Reduzir({}, 10).isEmpty());
    // All at one moment: one column, its two extremes.
    const QList<QPointF> mesmo{{7, 1}, {7, 9}, {7, 4}, {7, 0}, {7, 5}};
    const QList<QPointF> r = ReducaoPixel::Reduzir(mesmo, 1);
    ASSERT_EQ(r.size(), 2);
    EXPECT_TRUE(r.contains(QPointF(7, 9)) && r.contains(QPointF(7, 0)));
}

}  // namespace
