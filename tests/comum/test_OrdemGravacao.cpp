#include <algorithm>

#include <gtest/gtest.h>

#include "OrdemGravacao.h"

namespace {

// Readings every "passoS" seconds of real time from "inicioUtc", as the service stores them: the local
// wall-clock time of "fuso" without an offset.
struct TSerie {
    QList<QDateTime> parede;  // in recording order
    QList<qint64> instantes;  // the truth
};

TSerie Serie(const QTimeZone& fuso, const QDateTime& inicioUtc, int passoS, int quantidade) {
    TSerie s;
    for (int k = 0; k < quantidade; ++k) {
        const QDateTime instante = inicioUtc.addSecs(qint64(k) * passoS);
        const QDateTime local = instante.toTimeZone(fuso);
        s.parede.append(QDateTime(local.date(), local.time(), Qt::UTC));  // only date and time travel
        s.instantes.append(instante.toMSecsSinceEpoch());
    }
    return s;
}

// As the database returns them: by wall time (equal times in any order).
QList<QDateTime> PorParede(QList<QDateTime> parede) {
    std::stable_sort(parede.begin(), parede.end());
    return parede;
}

QList<qint64> Instantes(const QList<OrdemGravacao::TMomento>& ordem) {
    QList<qint64> r;
    for (const OrdemGravacao::TMomento& m : ordem) {
        r.append(m.instanteMs);
    }
    return r;
}

struct TCasoViradaRelogio {
    const char* nome;
    const char* fuso;
    QDateTime inicioUtc;  // about 90 minutes before the clocks turn back
    int passoS;
};

// Around the autumn change of each zone, with one-minute readings and with readings a little more than
// a minute apart (the cycle's delay), sorted by wall time as the database gives them and in recording
// order: the instants come back exactly, in recording order.
TEST(OrdemGravacao, HoraRepetidaVoltaAOrdemDeGravacao) {
    const TCasoViradaRelogio casos[] = {
        {"Sao Paulo 16/02/2019", "America/Sao_Paulo", QDateTime({2019, 2, 17}, {0, 30}, Qt::UTC), 60},
        {"Sao Paulo com atraso do ciclo", "America/Sao_Paulo", QDateTime({2019, 2, 17}, {0, 30, 17}, Qt::UTC),
         67},
        {"Berlim 25/10/2026", "Europe/Berlin", QDateTime({2026, 10, 24}, {23, 30}, Qt::UTC), 60},
        {"Berlim a cada 5 min", "Europe/Berlin", QDateTime({2026, 10, 24}, {23, 31, 40}, Qt::UTC), 305},
        {"Nova York 01/11/2026", "America/New_York", QDateTime({2026, 11, 1}, {4, 30}, Qt::UTC), 60},
        {"Nova York com atraso do ciclo", "America/New_York", QDateTime({2026, 11, 1}, {4, 30, 3}, Qt::UTC),
         63},
    };
    for (const TCasoViradaRelogio& c : casos) {
        const QTimeZone fuso(c.fuso);
        ASSERT_TRUE(fuso.isValid()) << c.fuso;
        const TSerie s = Serie(fuso, c.inicioUtc, c.passoS, 3 * 3600 / c.passoS);
        EXPECT_EQ(Instantes(OrdemGravacao::Ordenar(PorParede(s.parede), fuso)), s.instantes) << c.nome;
        const auto ordem = OrdemGravacao::Ordenar(s.parede, fuso);
        EXPECT_EQ(Instantes(ordem), s.instantes) << c.nome << " (em ordem de gravação)";
        for (qsizetype k = 0; k < ordem.size(); ++k) {
            ASSERT_EQ(ordem[k].indice, k) << c.nome;
        }
        const auto segundas = std::count_if(
            ordem.begin(), ordem.end(), [](const OrdemGravacao::TMomento& m) { return m.segundaPassagem; });
        EXPECT_NEAR(double(segundas), 3600.0 / c.passoS, 1.0) << c.nome;
    }
}

// The clock skipped an hour in spring: the readings on either side are one step apart, never an hour.
TEST(OrdemGravacao, HoraPuladaNaoViraLacuna) {
    const struct {
        const char* fuso;
        QDateTime inicioUtc;
    } casos[] = {
        {"America/Sao_Paulo", QDateTime({2018, 11, 4}, {2, 0}, Qt::UTC)},
        {"Europe/Berlin", QDateTime({2026, 3, 29}, {0, 0}, Qt::UTC)},
        {"America/New_York", QDateTime({2026, 3, 8}, {6, 0}, Qt::UTC)},
    };
    for (const auto& c : casos) {
        const QTimeZone fuso(c.fuso);
        const TSerie s = Serie(fuso, c.inicioUtc, 60, 120);
        EXPECT_EQ(Instantes(OrdemGravacao::Ordenar(s.parede, fuso)), s.instantes) << c.fuso;
    }
}

// Only one pass of the repeated hour has readings (the service was stopped during the other): the
// readings that continue the ones before are the first pass, those that lead into the ones after are
// the second.
TEST(OrdemGravacao, UmaSoPassagemSegueOsVizinhos) {
    const QTimeZone fuso("Europe/Berlin");
    const TSerie s = Serie(fuso, QDateTime({2026, 10, 24}, {23, 0}, Qt::UTC), 60, 240);
    // 23:00 UTC is 01:00 CEST; the first pass of 02:00-03:00 is minutes 60-119, the second 120-179.
    for (const auto& [nome, de, ate] : {std::tuple{"sem a segunda", 120, 180},
                                        std::tuple{"parado das 01:30 ao fim da primeira", 30, 120}}) {
        TSerie parcial;
        for (int k = 0; k < s.parede.size(); ++k) {
            if (k < de || k >= ate) {
                parcial.parede.append(s.parede[k]);
                parcial.instantes.append(s.instantes[k]);
            }
        }
        EXPECT_EQ(Instantes(OrdemGravacao::Ordenar(PorParede(parcial.parede), fuso)), parcial.instantes)
            << nome;
    }
}

TEST(OrdemGravacao, ForaDasViradasEhOProprioHorario) {
    const QTimeZone fuso("America/Sao_Paulo");
    const QDateTime quando({2026, 1, 10}, {8, 0});
    EXPECT_EQ(OrdemGravacao::Instante(quando, fuso),
              QDateTime({2026, 1, 10}, {11, 0}, Qt::UTC).toMSecsSinceEpoch());
    EXPECT_TRUE(OrdemGravacao::Ordenar({}, fuso).isEmpty());
    // Equal wall times outside a repeated hour keep the order given.
    const auto ordem = OrdemGravacao::Ordenar({quando, quando.addSecs(-60), quando}, fuso);
    ASSERT_EQ(ordem.size(), 3);
    EXPECT_EQ(ordem[0].indice, 1);
    EXPECT_EQ(ordem[1].indice, 0);
    EXPECT_EQ(ordem[2].indice, 2);
}

}  // namespace
