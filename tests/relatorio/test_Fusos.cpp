// The clock changes of the process's own time zone (TZ is set per test run: São Paulo, Berlin, New
// York): the period rule in calendar days, the repeated hour in the summary, the chart's midnights.
// Run by hand with one of them: TZ=Europe/Berlin ./teste_relatorio_fusos
#include <gtest/gtest.h>

#include "ApoioRelatorio.h"
#include "GraficoRelatorio.h"
#include "LeitorLayout.h"
#include "MotorRelatorio.h"
#include "OrdemGravacao.h"
#include "PedidoRelatorio.h"

namespace {

struct TFusoCaso {
    const char* fuso;
    QDateTime viradaUtc;  // the clocks turn back
    QTime horaRepetida;   // where the repeated hour starts, wall-clock
    QDate mesDe, mesAte;  // 31 days around the change
};

const TFusoCaso kCasos[] = {
    {"America/Sao_Paulo",
     QDateTime({2019, 2, 17}, {2, 0}, Qt::UTC),
     QTime(23, 0),
     {2019, 2, 1},
     {2019, 3, 3}},
    {"Europe/Berlin", QDateTime({2026, 10, 25}, {1, 0}, Qt::UTC), QTime(2, 0), {2026, 10, 1}, {2026, 10, 31}},
    {"America/New_York",
     QDateTime({2026, 11, 1}, {6, 0}, Qt::UTC),
     QTime(1, 0),
     {2026, 10, 8},
     {2026, 11, 7}},
};

class Fusos : public testing::Test {
  protected:
    void SetUp() override {
        const QByteArray id = QTimeZone::systemTimeZoneId();
        for (const TFusoCaso& c : kCasos) {
            if (id == c.fuso) {
                caso = &c;
            }
        }
        ASSERT_TRUE(caso) << "TZ=" << id.toStdString() << " is not one of the zones of these cases";
        Aplicacao();
    }
    const TFusoCaso* caso = nullptr;
};

TEST_F(Fusos, UmMesComAViradaEhAceito) {
    EXPECT_FALSE(PedidoRelatorio::VerificarPeriodo(caso->mesDe, caso->mesAte)) << caso->fuso;
    const auto erro = PedidoRelatorio::VerificarPeriodo(caso->mesDe, caso->mesAte.addDays(1));
    ASSERT_TRUE(erro);
    EXPECT_STREQ(erro->padrao, "Período superior a 31 Dias.");
}

// Readings every minute for three hours around the change, as the database returns them (by wall
// time): 23:10-23:19 (or the zone's equivalent) at -13 °C in both passes, the rest at -18 °C.
TEST_F(Fusos, HoraRepetidaContaVinteMinutosFora) {
    TTabelaRemota t = TabelaRelatorioVazia();
    QList<QDateTime> horarios;
    for (int i = 0; i < 180; ++i) {
        const QDateTime local = caso->viradaUtc.addSecs(60LL * (i - 90)).toLocalTime();
        horarios.append(QDateTime(local.date(), local.time()));
    }
    std::stable_sort(horarios.begin(), horarios.end());
    const QTime de = caso->horaRepetida.addSecs(600), ate = caso->horaRepetida.addSecs(1200);
    for (const QDateTime& h : horarios) {
        const double valor = h.time() >= de && h.time() < ate ? -13.0 : -18.0;
        t.AdicionarLinha({h, "1 - Câmara", valor, 50.0, " ", -25.0, -15.0, 30.0, 80.0});
    }
    TMotorRelatorio::TPedido p;
    p.inicio = QDateTime(horarios.first().date(), QTime(0, 0));
    p.fim = QDateTime(horarios.last().date(), QTime(23, 59, 59));
    p.agora = caso->viradaUtc.addSecs(90 * 60);
    p.intervaloGravacaoS = 60;
    TMotorRelatorio motor(
        LeitorLayout::Carregar(QStringLiteral(ARVALIS_MODELOS) + "RelTemperaturaUmidade.xml"), t, p);
    EXPECT_EQ(motor.Dados().Resolver(-1, "T_FORA", {}), "20 min");
    EXPECT_EQ(motor.Dados().Resolver(-1, "T_EXCURSOES", {}), "2");
    EXPECT_EQ(motor.Dados().Resolver(-1, "FUSO", {}), QString::fromLatin1(caso->fuso));
    const auto ordem = OrdemGravacao::Ordenar(horarios, QTimeZone::systemTimeZone());
    for (qsizetype k = 1; k < ordem.size(); ++k) {
        ASSERT_EQ(ordem[k].instanteMs - ordem[k - 1].instanteMs, 60000) << k;
    }
}

// The month's chart marks every local midnight, on either side of the change.
TEST_F(Fusos, EixoDoGraficoMarcaCadaMeiaNoite) {
    const QTimeZone fuso = QTimeZone::systemTimeZone();
    const qint64 de = QDateTime(caso->mesDe, QTime(0, 0)).toMSecsSinceEpoch();
    const qint64 ate = QDateTime(caso->mesAte.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
    const auto marcas = GraficoRelatorio::MarcasTempo(de, ate, fuso, 12);
    ASSERT_EQ(marcas.size(), 32);
    int rotulos = 0;
    for (const GraficoRelatorio::TMarca& m : marcas) {
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(m.instanteMs, fuso);
        EXPECT_EQ(local.time(), QTime(0, 0)) << local.toString().toStdString();
        if (!m.rotulo.isEmpty()) {
            ++rotulos;
            EXPECT_EQ(m.rotulo, local.date().toString("dd/MM/yyyy"));
        }
    }
    EXPECT_GE(rotulos, 8);
    EXPECT_LE(rotulos, 12);
}

}  // namespace
