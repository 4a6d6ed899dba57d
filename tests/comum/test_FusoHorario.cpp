// The local zone read once keeps the machine's zone and its conversions, and a zone given in TZ wins.
#include <cstdlib>

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include "FusoHorario.h"

namespace {

// Restores TZ as the test found it.
class TZ : public testing::Test {
  protected:
    void SetUp() override {
        m_tinha = qEnvironmentVariableIsSet("TZ");
        m_antes = qgetenv("TZ");
    }
    void TearDown() override {
        if (m_tinha) {
            qputenv("TZ", m_antes);
        } else {
            qunsetenv("TZ");
        }
        ::tzset();
    }

  private:
    bool m_tinha = false;
    QByteArray m_antes;
};

TEST_F(TZ, SemTzMantemOFusoDaMaquina) {
    qunsetenv("TZ");
    ::tzset();
    const QByteArray zona = QTimeZone::systemTimeZoneId();
    const QDateTime inverno(QDate(2026, 1, 15), QTime(12, 0));
    const QDateTime verao(QDate(2026, 7, 15), QTime(12, 0));
    const qint64 invernoUtc = inverno.toMSecsSinceEpoch();
    const qint64 veraoUtc = verao.toMSecsSinceEpoch();

    FusoHorario::LerUmaVez();

    EXPECT_EQ(qgetenv("TZ"), ":/etc/localtime");
    EXPECT_EQ(QTimeZone::systemTimeZoneId(), zona);
    EXPECT_EQ(QDateTime(QDate(2026, 1, 15), QTime(12, 0)).toMSecsSinceEpoch(), invernoUtc);
    EXPECT_EQ(QDateTime(QDate(2026, 7, 15), QTime(12, 0)).toMSecsSinceEpoch(), veraoUtc);
}

TEST_F(TZ, ZonaDadaFica) {
    qputenv("TZ", "America/Sao_Paulo");
    ::tzset();

    FusoHorario::LerUmaVez();

    EXPECT_EQ(qgetenv("TZ"), "America/Sao_Paulo");
    // São Paulo has been UTC-3 all year since 2019.
    EXPECT_EQ(QDateTime(QDate(2026, 1, 15), QTime(12, 0)).offsetFromUtc(), -3 * 3600);
}

}  // namespace
