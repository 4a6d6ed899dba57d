/*
 * Checks PlanoRetentativa: how result codes are classed as accepted, temporary or definitive, the
 * growing pause between attempts, and when Proxima stops retrying. Proxima takes the first
 * attempt, the current failure moment, the failure count and the hour limit, and returns the next
 * attempt time or nothing.
 */
#include <optional>

#include <gtest/gtest.h>

#include "PlanoRetentativa.h"
#include "RequisicaoSmtp.h"

namespace {

using PlanoRetentativa::Resultado;

TEST(PlanoRetentativa, Classificar) {
    const struct {
        int codigo;
        Resultado esperado;
    } casos[] = {
        {0, Resultado::Aceito},
        {421, Resultado::Temporaria},
        {450, Resultado::Temporaria},
        {452, Resultado::Temporaria},
        {500, Resultado::Definitiva},
        {550, Resultado::Definitiva},
        {554, Resultado::Definitiva},
        {ErroSmtp::SocketConexaoRecusada, Resultado::Temporaria},
        {ErroSmtp::SocketTempoEsgotado, Resultado::Temporaria},
        {ErroSmtp::TempoEsgotado, Resultado::Temporaria},
        {ErroSmtp::Tls, Resultado::Temporaria},
        {ErroSmtp::Endereco, Resultado::Definitiva},
        {ErroSmtp::Porta, Resultado::Definitiva},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(PlanoRetentativa::Classificar(c.codigo), c.esperado) << c.codigo;
    }
}

TEST(PlanoRetentativa, PausasCrescentesAteDezMinutos) {
    // Pauses by failure count: 30, 60, 120, 300, then a 600-second cap from the fifth failure on.
    const int esperadas[] = {30, 60, 120, 300, 600, 600, 600};
    for (int n = 1; n <= 7; ++n) {
        EXPECT_EQ(PlanoRetentativa::PausaSegundos(n), esperadas[n - 1]) << n;
    }
}

TEST(PlanoRetentativa, DesisteDepoisDasHoras) {
    const QDateTime t0(QDate(2024, 3, 10), QTime(10, 0));
    const struct {
        const char* nome;
        qint64 decorridos;  // seconds since the first attempt
        int falhas;
        int horas;
        std::optional<qint64> proxima;  // seconds since the first attempt
    } casos[] = {
        {"primeira falha", 0, 1, 24, 30},
        {"quinta falha", 600, 5, 24, 1200},
        {"cabe no limite", 24 * 3600 - 600, 9, 24, 24 * 3600},
        {"passaria do limite", 24 * 3600 - 599, 9, 24, std::nullopt},
        {"zero horas nunca tenta de novo", 0, 1, 0, std::nullopt},
        {"uma hora", 3000, 8, 1, 3600},
    };
    for (const auto& c : casos) {
        const auto r = PlanoRetentativa::Proxima(t0, t0.addSecs(c.decorridos), c.falhas, c.horas);
        ASSERT_EQ(r.has_value(), c.proxima.has_value()) << c.nome;
        if (r) {
            EXPECT_EQ(t0.secsTo(*r), *c.proxima) << c.nome;
        }
    }
}

}  // namespace
