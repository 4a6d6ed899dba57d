/*
 * Tests for TRodizioSensores, the cursor that steps through sensor numbers 1 to N and wraps, and
 * its static Procurar, which picks a sensor's record out of a list. Proximo advances from the
 * current position and keeps the result, so Atual afterwards returns the same number. The start
 * position is whatever Posicionar set, including values past N.
 */
#include <gtest/gtest.h>

#include "RodizioSensores.h"

namespace {

struct CasoProximo {
    const char* nome;
    int posicao;     // where the rotation stands
    int quantidade;  // tinQtdeSensor
    int esperado;
};

void PrintTo(const CasoProximo& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class RodizioProximo : public ::testing::TestWithParam<CasoProximo> {};

// A position at or past quantidade, or a quantity of zero, restarts at 1 (31 with 5 gives 1, 7
// with 4 gives 1); otherwise the result is position + 1.
TEST_P(RodizioProximo, AvancaEVoltaAoPrimeiro) {
    const CasoProximo& c = GetParam();
    TRodizioSensores rodizio;
    rodizio.Posicionar(c.posicao);
    EXPECT_EQ(rodizio.Proximo(c.quantidade), c.esperado);
    EXPECT_EQ(rodizio.Atual(), c.esperado);
}

INSTANTIATE_TEST_SUITE_P(Casos, RodizioProximo,
                         ::testing::Values(CasoProximo{"inicio_do_ciclo", 0, 3, 1},
                                           CasoProximo{"meio", 1, 3, 2}, CasoProximo{"ultimo", 2, 3, 3},
                                           CasoProximo{"volta_ao_primeiro", 3, 3, 1},
                                           CasoProximo{"apos_teste_do_discador", 31, 5, 1},
                                           CasoProximo{"apos_teste_de_sensor", 1, 5, 2},
                                           CasoProximo{"quantidade_diminuiu", 7, 4, 1},
                                           CasoProximo{"sem_sensores", 0, 0, 1}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(RodizioSensores, UmCicloPercorreTodosNaOrdem) {
    TRodizioSensores rodizio;
    // After Zerar the first Proximo returns 1, and with three sensors the fourth call wraps back
    // to 1.
    rodizio.Zerar();
    QList<int> lidos;
    for (int i = 0; i < 4; ++i) {
        lidos << rodizio.Proximo(3);
    }
    EXPECT_EQ(lidos, (QList<int>{1, 2, 3, 1}));
}

// Builds a record with only the fields the Procurar tests compare.
TRegistroSensor Registro(int sensor, const QString& ip, int porta, const QString& status) {
    TRegistroSensor r;
    r.Sensor = sensor;
    r.IP = ip;
    r.Porta = porta;
    r.Status = status;
    return r;
}

TEST(RodizioSensores, ProcurarDaALinhaDoSensor) {
    const QList<TRegistroSensor> teSensor{Registro(1, "10.0.0.1", 8204, "S"),
                                          Registro(2, "10.0.0.2", 8204, "S")};
    const TRegistroSensor r = TRodizioSensores::Procurar(teSensor, 2);
    EXPECT_EQ(r.Sensor, 2);
    EXPECT_EQ(r.IP, "10.0.0.2");
    EXPECT_EQ(r.Porta, 8204);
    EXPECT_EQ(r.Status, "S");
}

TEST(RodizioSensores, SensorSemLinhaNaoEhLido) {
    const QList<TRegistroSensor> teSensor{Registro(1, "10.0.0.1", 8204, "S")};
    // A number with no record gives a default record: port 0, status "N" and an empty IP.
    const TRegistroSensor r = TRodizioSensores::Procurar(teSensor, 5);
    EXPECT_EQ(r.Porta, 0);
    EXPECT_EQ(r.Status, "N");
    EXPECT_TRUE(r.IP.isEmpty());
}

TEST(RodizioSensores, LinhaRepetidaValeAUltima) {
    const QList<TRegistroSensor> teSensor{Registro(3, "10.0.0.3", 8204, "S"),
                                          Registro(3, "10.0.0.33", 9000, "N")};
    // With two records for the same sensor, the later one in the list is returned.
    const TRegistroSensor r = TRodizioSensores::Procurar(teSensor, 3);
    EXPECT_EQ(r.IP, "10.0.0.33");
    EXPECT_EQ(r.Porta, 9000);
    EXPECT_EQ(r.Status, "N");
}

}  // namespace
