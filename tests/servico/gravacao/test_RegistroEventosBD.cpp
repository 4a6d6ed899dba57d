/*
 * Tests for TRegistroEventosBD, which writes events as rows of the EVENTO table through a
 * TConexaoBanco and reports failed writes to the log set up by TConfigIni. Each test gets its own
 * folder, a leituras database created in it and a clock fixed at kAgora, so stored times and
 * logged dates are known in advance. Rows are read back ordered by DSEVENTO. The cases cover the
 * single-event and pop-up writers, the on/off switch, a failed insert that is logged without
 * throwing, and four threads writing at once.
 */
#include <memory>
#include <vector>

#include <QThread>
#include <gtest/gtest.h>

#include "BancosTeste.h"
#include "RegistroEventosBD.h"
#include "UntConfigIni.h"

namespace {

class RegistroEventos : public testing::Test {
  protected:
    // Points the log at the test folder before any test writes; with type 1, the failure test
    // below finds its line in LOGSERVER.txt there.
    void SetUp() override {
        log.SetarCaminhoArquivo(pasta.Caminho());
        log.SetTipoArquivoLog(1);
    }
    // Ordering by DSEVENTO fixes the row order whatever the insert order: in the first test
    // "Entrada 1 acionada" sorts before "Temperatura...", so linhas[0] is the type-10 event.
    QList<QSqlRecord> Eventos() {
        return banco.Consultar(
            "select DTGRAVACAO, TERMOMETRO, TPEVENTO, DSEVENTO, EMAILPARA from EVENTO "
            "order by DSEVENTO");
    }

    // The 42 ms let the tests check that the stored time drops the milliseconds.
    const QDateTime kAgora{QDate(2019, 11, 5), QTime(14, 5, 9, 42)};
    TPastaTeste pasta;
    TConfigIni log;
    // Members are built in declaration order, so the folder exists before the database is created
    // in it, and the recorder below gets an already-built connection and log.
    TConexaoBanco banco{"leituras", BancosTeste::CriarLeituras(pasta)};
    // The lambda replaces the recorder's clock, so every write is stamped kAgora.
    TRegistroEventosBD eventos{banco, log, [this] { return kAgora; }};
};

TEST_F(RegistroEventos, GravaUmaLinhaPorEventoSemMilissegundos) {
    eventos.GravarLogEventoDB(1, "3", QStringLiteral("Temperatura acima do máximo"), "ana@exemplo");
    eventos.GravarLogEventoDB(10, "1", "Entrada 1 acionada", "");
    const auto linhas = Eventos();
    ASSERT_EQ(linhas.size(), 2);
    // 14:05:09.042 comes back as 14:05:09.
    EXPECT_EQ(linhas[0].value("DTGRAVACAO").toDateTime(), QDateTime(QDate(2019, 11, 5), QTime(14, 5, 9)));
    EXPECT_EQ(linhas[0].value("TPEVENTO").toInt(), 10);
    EXPECT_EQ(linhas[0].value("EMAILPARA").toString(), "");
    EXPECT_EQ(linhas[1].value("TERMOMETRO").toString(), "3");
    EXPECT_EQ(linhas[1].value("DSEVENTO").toString(), QStringLiteral("Temperatura acima do máximo"));
    EXPECT_EQ(linhas[1].value("EMAILPARA").toString(), "ana@exemplo");
}

TEST_F(RegistroEventos, DesligadoNaoGrava) {
    eventos.DefinirAtivo(false);
    eventos.GravarLogEventoDB(6, "1", "sms", "5511999");
    EXPECT_TRUE(Eventos().isEmpty());
}

TEST_F(RegistroEventos, FalhaEhRegistradaENaoInterrompe) {
    // A 1001-character description is expected to make the insert fail; the call must still return
    // normally.
    EXPECT_NO_THROW(eventos.GravarLogEventoDB(2, "4", QString(1001, 'x'), "a@b"));
    const QStringList linhas = pasta.LerLinhas("LOGSERVER.txt");
    ASSERT_EQ(linhas.size(), 1);
    // mid(24) skips the log line's own time stamp; the rest must begin with the event's time,
    // sensor and type, then the database message label.
    EXPECT_TRUE(linhas[0].mid(24).startsWith(
        "GravarLogEventoDB-Dados: dtGravacao: 05/11/2019 14:05:09 Sensor: 4 Tipo:2 Mensagem Banco:"))
        << linhas[0].toStdString();
    // A valid event after the failure still goes in, so one failure does not stop later writes.
    eventos.GravarLogEventoDB(2, "4", "depois", "a@b");
    EXPECT_EQ(Eventos().size(), 1);
}

TEST_F(RegistroEventos, PopUpGravaTipo7PorLinha) {
    // Sensors and messages are paired line by line on CRLF, each row typed 7; the trailing break
    // adds no third row.
    eventos.GravarEventoLogPopUp("2\r\n5\r\n", QStringLiteral("Alerta A\r\nAlerta B\r\n"));
    const auto linhas = Eventos();
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas[0].value("TERMOMETRO").toString(), "2");
    EXPECT_EQ(linhas[1].value("TERMOMETRO").toString(), "5");
    EXPECT_EQ(linhas[1].value("DSEVENTO").toString(), "Alerta B");
    EXPECT_EQ(linhas[1].value("TPEVENTO").toInt(), 7);
}

TEST_F(RegistroEventos, PopUpComSensorInvalidoNaoGravaNada) {
    // A non-numeric sensor, and fewer sensors than messages, both throw invalid_argument, and
    // neither call leaves a row, not even for the valid first pair.
    EXPECT_THROW(eventos.GravarEventoLogPopUp("2\r\nx", "A\r\nB"), std::invalid_argument);
    EXPECT_THROW(eventos.GravarEventoLogPopUp("2", "A\r\nB"), std::invalid_argument);
    EXPECT_TRUE(Eventos().isEmpty());
}

TEST_F(RegistroEventos, VariasThreadsAoMesmoTempo) {
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 4; ++t) {
        // All threads are created first and started together below so their writes overlap.
        threads.emplace_back(QThread::create([this, t] {
            for (int i = 0; i < 10; ++i) {
                eventos.GravarLogEventoDB(6, QString::number(t + 1), QString("t%1-%2").arg(t).arg(i), "x");
            }
        }));
    }
    for (auto& t : threads) {
        t->start();
    }
    for (auto& t : threads) {
        // Each thread gets up to two minutes; a hang fails the test instead of blocking it.
        ASSERT_TRUE(t->wait(120000));
    }
    // 4 threads of 10 events each give 40 rows.
    EXPECT_EQ(Eventos().size(), 40);
    EXPECT_FALSE(QFile::exists(pasta.Arquivo("LOGSERVER.txt")));  // no failure was logged
}

}  // namespace
