#include <gtest/gtest.h>

#include "ReducaoPixel.h"
#include "ResumoPeriodo.h"

namespace {

using ResumoPeriodo::TAmostra;
using ResumoPeriodo::TLimites;
using ResumoPeriodo::TPeriodo;

const QTimeZone kUtc = QTimeZone::utc();
const QDateTime kInicio(QDate(2026, 1, 1), QTime(0, 0));

// One reading a minute from kInicio.
QList<TAmostra> PorMinuto(const QList<double>& valores) {
    QList<TAmostra> a;
    for (qsizetype i = 0; i < valores.size(); ++i) {
        a.append({kInicio.addSecs(60 * i), valores[i]});
    }
    return a;
}

// From the first reading to the last, in UTC.
TPeriodo SoAsLeituras(qint64 intervaloS = 0) {
    TPeriodo p;
    p.fuso = kUtc;
    p.intervaloConfiguradoS = intervaloS;
    return p;
}

// The whole of 01/01/2026 in UTC, issued at "agora".
TPeriodo Dia(const QTime& agora = {}) {
    TPeriodo p = SoAsLeituras();
    p.inicio = kInicio;
    p.fim = QDateTime(kInicio.date(), QTime(23, 59, 59));
    if (agora.isValid()) {
        p.agora = QDateTime(kInicio.date(), agora, Qt::UTC);
    }
    return p;
}

qint64 Ms(const QTime& t) {
    return QDateTime(kInicio.date(), t, Qt::UTC).toMSecsSinceEpoch();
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
        // reading closes the period and adds nothing), so 120 s.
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
        const auto r = ResumoPeriodo::Calcular(PorMinuto(c.valores), c.limites, true, SoAsLeituras());
        ASSERT_TRUE(r) << c.nome;
        EXPECT_EQ(r->leituras, c.leituras) << c.nome;
        EXPECT_DOUBLE_EQ(r->minimo, c.minimo) << c.nome;
        EXPECT_DOUBLE_EQ(r->maximo, c.maximo) << c.nome;
        EXPECT_NEAR(r->media, c.media, 1e-9) << c.nome;
        ASSERT_TRUE(r->mkt) << c.nome;
        EXPECT_NEAR(*r->mkt, c.mkt, 1e-3) << c.nome;
        EXPECT_EQ(r->segundosFora, c.fora) << c.nome;
        EXPECT_EQ(r->intervaloS, 60) << c.nome;
    }
    EXPECT_FALSE(ResumoPeriodo::Calcular({}, TLimites{2, 8}, true, SoAsLeituras()));
    EXPECT_FALSE(ResumoPeriodo::Calcular(PorMinuto({50}), std::nullopt, false, SoAsLeituras())->mkt);
}

// Readings a minute apart with stretches missing, over the whole day issued at "agora": a reading
// stands for at most two minutes, the rest is time without data.
TEST(ResumoPeriodo, LacunasNaoContamComoForaNemDentro) {
    struct TTrecho {
        QTime de;
        int leituras;
        double valor;
    };
    struct Caso {
        const char* nome;
        QList<TTrecho> trechos;
        QTime agora;
        qint64 fora, semDados, esperadas;
        QList<std::pair<QTime, QTime>> lacunas;
        QList<std::pair<QTime, QTime>> excursoes;
    };
    const Caso casos[] = {
        // 9,1 °C from 00:00 to 02:50, then six hours without readings: the last 9,1 counts two minutes,
        // not six hours.
        {"excursao antes da falta",
         {{QTime(0, 0), 171, 9.1}, {QTime(8, 51), 10, 5}},
         QTime(9, 0, 30),
         170 * 60 + 120,
         6 * 3600 + 60 - 120,
         540,
         {{QTime(2, 50), QTime(8, 51)}},
         {{QTime(0, 0), QTime(2, 52)}}},
        // In range before the outage, outside after it: only the readings outside count.
        {"excursao depois da falta",
         {{QTime(0, 0), 60, 5}, {QTime(7, 0), 30, 9.1}},
         QTime(7, 30),
         30 * 60,
         (7 * 3600 - 59 * 60) - 120,
         450,
         {{QTime(0, 59), QTime(7, 0)}},
         {{QTime(7, 0), QTime(7, 30)}}},
        // Nothing in the first three hours of the period; the day runs to its end.
        {"sem leituras no inicio e no fim",
         {{QTime(3, 0), 60, 5}},
         QTime(),
         0,
         3 * 3600 + (24 * 3600 - 3 * 3600 - 59 * 60) - 120,
         1440,
         {{QTime(0, 0), QTime(3, 0)}, {QTime(3, 59), QTime()}},
         {}},
        // Back in range: the excursion ends with the first reading inside; a change of side starts a
        // new one.
        {"duas excursoes",
         {{QTime(0, 0), 3, 5}, {QTime(0, 3), 2, 9}, {QTime(0, 5), 2, 1}, {QTime(0, 7), 3, 5}},
         QTime(0, 10),
         4 * 60,
         0,
         10,
         {},
         {{QTime(0, 3), QTime(0, 5)}, {QTime(0, 5), QTime(0, 7)}}},
    };
    for (const Caso& c : casos) {
        QList<TAmostra> a;
        for (const TTrecho& t : c.trechos) {
            for (int i = 0; i < t.leituras; ++i) {
                a.append({QDateTime(kInicio.date(), t.de).addSecs(60 * i), t.valor});
            }
        }
        const auto r = ResumoPeriodo::Calcular(a, TLimites{2, 8}, false, Dia(c.agora));
        ASSERT_TRUE(r) << c.nome;
        EXPECT_EQ(r->intervaloS, 60) << c.nome;
        EXPECT_EQ(r->segundosFora, c.fora) << c.nome;
        EXPECT_EQ(r->segundosSemDados, c.semDados) << c.nome;
        EXPECT_EQ(r->esperadas, c.esperadas) << c.nome;
        ASSERT_EQ(r->lacunas.size(), c.lacunas.size()) << c.nome;
        for (qsizetype i = 0; i < c.lacunas.size(); ++i) {
            EXPECT_EQ(r->lacunas[i].inicioMs, Ms(c.lacunas[i].first)) << c.nome << " lacuna " << i;
            const qint64 fim = c.lacunas[i].second.isValid() ? Ms(c.lacunas[i].second)
                                                             : Ms(QTime(0, 0)) + 24 * 3600 * 1000LL;
            EXPECT_EQ(r->lacunas[i].fimMs, fim) << c.nome << " lacuna " << i;
        }
        ASSERT_EQ(r->excursoes.size(), c.excursoes.size()) << c.nome;
        qint64 soma = 0;
        for (qsizetype i = 0; i < c.excursoes.size(); ++i) {
            EXPECT_EQ(r->excursoes[i].inicioMs, Ms(c.excursoes[i].first)) << c.nome << " excursão " << i;
            EXPECT_EQ(r->excursoes[i].fimMs, Ms(c.excursoes[i].second)) << c.nome << " excursão " << i;
            soma += r->excursoes[i].fimMs - r->excursoes[i].inicioMs;
        }
        EXPECT_EQ(soma / 1000, c.fora) << c.nome << ": the excursions make up the time outside";
    }
}

TEST(ResumoPeriodo, ExcursaoGuardaExtremoELimite) {
    const auto r = ResumoPeriodo::Calcular(PorMinuto({5, 8.5, 11.25, 9, 5, 1.5, -2, 3}), TLimites{2, 8},
                                           false, SoAsLeituras());
    ASSERT_EQ(r->excursoes.size(), 2);
    EXPECT_TRUE(r->excursoes[0].acima);
    EXPECT_DOUBLE_EQ(r->excursoes[0].extremo, 11.25);
    EXPECT_DOUBLE_EQ(r->excursoes[0].limite, 8);
    EXPECT_FALSE(r->excursoes[1].acima);
    EXPECT_DOUBLE_EQ(r->excursoes[1].extremo, -2);
    EXPECT_DOUBLE_EQ(r->excursoes[1].limite, 2);
    EXPECT_EQ(r->Completude(), 1.0);
}

// The readings' own median interval, unless the configured one says readings are being lost.
TEST(ResumoPeriodo, IntervaloDeGravacao) {
    struct Caso {
        const char* nome;
        QList<qint64> passos;
        qint64 configurado, esperado;
    };
    const Caso casos[] = {
        {"so as leituras", {60, 60, 62, 60, 3600}, 0, 60},
        {"atraso do ciclo", {62, 63, 62, 61}, 60, 62},
        {"metade perdida", {120, 120, 120}, 60, 60},
        {"uma leitura", {}, 120, 120},
        {"nada conhecido", {}, 0, 0},
        {"passos nulos", {0, 0, 60}, 0, 60},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(ResumoPeriodo::Intervalo(c.passos, c.configurado), c.esperado) << c.nome;
    }
}

// Stored without an offset, the two passes of the repeated hour interleave; twenty readings at
// -13 °C in both passes of 23:10-23:19 are twenty minutes outside, in two excursions.
TEST(ResumoPeriodo, HoraRepetidaContaAsDuasPassagens) {
    const QTimeZone fuso("America/Sao_Paulo");
    QList<TAmostra> a;
    const QDateTime inicioUtc(QDate(2019, 2, 17), QTime(0, 0), Qt::UTC);  // 22:00 -02
    for (int i = 0; i < 180; ++i) {
        const QDateTime local = inicioUtc.addSecs(60 * i).toTimeZone(fuso);
        const bool excursao = local.time() >= QTime(23, 10) && local.time() < QTime(23, 20);
        a.append({QDateTime(local.date(), local.time()), excursao ? -13.0 : -18.0});
    }
    std::stable_sort(a.begin(), a.end(),
                     [](const TAmostra& x, const TAmostra& y) { return x.momento < y.momento; });
    TPeriodo p;
    p.fuso = fuso;
    const auto r = ResumoPeriodo::Calcular(a, TLimites{-25, -15}, false, p);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->segundosFora, 20 * 60);
    EXPECT_EQ(r->excursoes.size(), 2);
    EXPECT_EQ(r->segundosSemDados, 0);
}

TEST(ResumoPeriodo, Textos) {
    EXPECT_EQ(ResumoPeriodo::TextoDuracao(0), "0 min");
    EXPECT_EQ(ResumoPeriodo::TextoDuracao(119), "1 min");
    EXPECT_EQ(ResumoPeriodo::TextoDuracao(3600 * 26 + 5 * 60), "26 h 05 min");
    EXPECT_EQ(ResumoPeriodo::TextoIntervalo(45), "45 s");
    EXPECT_EQ(ResumoPeriodo::TextoIntervalo(300), "5 min");
    EXPECT_EQ(ResumoPeriodo::TextoIntervalo(67), "1 min 07 s");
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
