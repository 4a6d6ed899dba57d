/*
 * Tests Manutencao's log lines: the running time split into days, hours, minutes and seconds, with
 * "ERROR" when the end comes before the start, and resident memory given in bytes and shown in K
 * with the default QLocale's grouping.
 */
#include <QLocale>
#include <gtest/gtest.h>

#include "Manutencao.h"

namespace {

TEST(Manutencao, TempoRodando) {
    const QDateTime inicio(QDate(2026, 1, 1), QTime(10, 0, 0));
    // 86400 + 7200 + 180 + 4 = 93784 s gives 1 day, 2 h, 3 min, 4 s.
    EXPECT_EQ(Manutencao::LinhaTempoRodando(inicio, inicio.addSecs(86400 + 2 * 3600 + 3 * 60 + 4)),
              "Programa rodando: 1 Dias, 2 Horas, 3 Minutos, 4 Segundos");
    EXPECT_EQ(Manutencao::LinhaTempoRodando(inicio, inicio),
              "Programa rodando: 0 Dias, 0 Horas, 0 Minutos, 0 Segundos");
    EXPECT_EQ(Manutencao::LinhaTempoRodando(inicio, inicio.addSecs(-1)), "Programa rodando: ERROR");
}

TEST(Manutencao, MemoriaComAgrupamentoDoLocal) {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(Manutencao::LinhaMemoria(12345 * 1024), "Memoria em uso: 12.345 K");
    // 1048576 + 512 bytes is 1024.5 K, written with Brazilian separators.
    EXPECT_EQ(Manutencao::LinhaMemoria(1024 * 1024 + 512), "Memoria em uso: 1.024,5 K");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(Manutencao::LinhaMemoria(12345 * 1024), "Memoria em uso: 12,345 K");
    // Restores the C locale so that later tests format numbers as usual.
    QLocale::setDefault(QLocale::c());
    EXPECT_GT(Manutencao::MemoriaResidente(), 0);
}

}  // namespace
