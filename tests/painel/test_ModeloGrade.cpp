/*
 * Unit tests for the grid model, the sensor-silence tracker and the reconnect back-off, run
 * without a service or a window. Each TModeloGrade gets an explicit locale and is sized by Montar
 * before AtualizarLinha fills one row from a TLinhaGrade. That call takes a TSilencioSensores, so
 * a silent sensor's cell can say since when it was last heard. The tracker learns from timestamped
 * snapshots passed to Observar, and the back-off is read with Proxima and restarted with
 * Reiniciar.
 */
#include <gtest/gtest.h>

#include "EsperaReconexao.h"
#include "ModeloGrade.h"
#include "SilencioSensores.h"

namespace {

using Estado = TModeloGrade::Estado;

// Snapshot clock for every case; the expected "Sem resposta desde 08:00" text and the tooltip
// check depend on its time of day.
const QDateTime kInicio(QDate(2026, 3, 9), QTime(8, 0, 0));

// Sensor n with temperature limits 2..8 and humidity limits 20..80. mostrar fills both
// display-text fields, which the cases below expect as the cell text for the never-heard and
// not-monitored codes.
TLinhaGrade Linha(const char* n, const QString& t, const QString& u, const QString& mostrar = "Sem sensor") {
    TLinhaGrade l;
    l.Termometro = n;
    l.NomeSensor = QStringLiteral("Camara ") + n;
    l.Temperatura = t;
    l.TemperaturaMostrar = mostrar;
    l.Umidade = u;
    l.UmidadeMostrar = mostrar;
    l.TemperaturaMinima = 2;
    l.TemperaturaMaxima = 8;
    l.UmidadeMinima = 20;
    l.UmidadeMaxima = 80;
    return l;
}

// What a missing reading means is said in its cell: not read yet, silent (since its last good reading),
// not monitored; a value at or beyond a limit is in the alert state.
TEST(ModeloGrade, CelulasPorEstado) {
    // One scenario: raw strings, whether a good reading was observed first, the expected
    // temperature text and both cell states.
    struct Caso {
        const char* nome;
        QString temperatura, umidade;
        bool ouvidoAntes;  // the sensor answered at 08:00 before this snapshot
        QString texto;
        Estado estado, estadoUmidade;
    };
    const QString grau = QString::fromUtf8("°C");
    // "no maximo" shows the limit itself counts as out of range: 8 against a maximum of 8 is
    // ForaDaFaixa. Under the C locale values get one decimal, so "5" becomes "5.0°C".
    const Caso casos[] = {
        {"na faixa", "5", "50", false, "5.0" + grau, Estado::Normal, Estado::Normal},
        {"no maximo", "8", "50", false, "8.0" + grau, Estado::ForaDaFaixa, Estado::Normal},
        {"abaixo do minimo, umidade acima", "1.5", "85", false, "1.5" + grau, Estado::ForaDaFaixa,
         Estado::ForaDaFaixa},
        {"sem leitura desde a carga", "999999", "999999", false, "Aguardando leitura", Estado::SemLeitura,
         Estado::SemLeitura},
        {"silencioso, ouvido antes", "999997", "999997", true, "Sem resposta desde 08:00", Estado::SemLeitura,
         Estado::SemLeitura},
        {"silencioso, nunca ouvido", "999997", "999997", false, "Sem sensor", Estado::SemLeitura,
         Estado::SemLeitura},
        {"nao monitorado", "999996", "999996", false, QString::fromUtf8("Não Monitorado"), Estado::SemLeitura,
         Estado::SemLeitura},
    };
    for (const Caso& c : casos) {
        // A fresh model and tracker per case, so no silence start carries over from an earlier
        // case.
        TModeloGrade modelo(QLocale::c());
        TSilencioSensores silencio;
        // A good reading at the start time gives the tracker a last-heard time. The silent
        // snapshot ten minutes later keeps that time as the silence start, and the cell reports it
        // as 08:00.
        if (c.ouvidoAntes) {
            silencio.Observar({Linha("2", "5", "50")}, kInicio);
        }
        const QString mostrar =
            c.temperatura == "999996" ? QString::fromUtf8("Não Monitorado") : QStringLiteral("Sem sensor");
        const TLinhaGrade l = Linha("2", c.temperatura, c.umidade, mostrar);
        silencio.Observar({l}, kInicio.addSecs(600));
        // Three rows but only sensor 2 is sent; its cells are read from row 1 and row 0 stays
        // blank.
        modelo.Montar(3, {l});
        ASSERT_TRUE(modelo.AtualizarLinha(l, silencio)) << c.nome;
        EXPECT_EQ(modelo.Texto(1, TModeloGrade::kTemperatura), c.texto) << c.nome;
        EXPECT_EQ(modelo.EstadoCelula(1, TModeloGrade::kTemperatura), c.estado) << c.nome;
        EXPECT_EQ(modelo.EstadoCelula(1, TModeloGrade::kUmidade), c.estadoUmidade) << c.nome;
        EXPECT_EQ(modelo.Texto(1, TModeloGrade::kSensor), "Camara 2") << c.nome;
        EXPECT_EQ(modelo.Texto(1, TModeloGrade::kTempMax), "8.0" + grau) << c.nome;
        EXPECT_EQ(modelo.Texto(0, TModeloGrade::kSensor), "") << c.nome;  // sensor 1 sent no row
    }
}

TEST(ModeloGrade, ConexaoPerdidaAcinzentaTudoAteORefrescoSeguinte) {
    // The comma-decimal locale parses "9,5" and shows it back as "9,5°C", above sensor 1's maximum
    // of 8.
    TModeloGrade modelo(QLocale(QLocale::Portuguese, QLocale::Brazil));
    TSilencioSensores silencio;
    const QList<TLinhaGrade> linhas{Linha("1", "9,5", "50"), Linha("2", "5", "50")};
    modelo.Montar(2, linhas);
    for (const auto& l : linhas) {
        ASSERT_TRUE(modelo.AtualizarLinha(l, silencio));
    }
    // Losing the connection turns every column of every row to SemConexao whatever its prior
    // state. The tooltip carries the loss time as day/month/year hours:minutes:seconds.
    modelo.MarcarConexaoPerdida(kInicio);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < TModeloGrade::kColunas; ++c) {
            EXPECT_EQ(modelo.EstadoCelula(r, c), Estado::SemConexao) << r << ',' << c;
        }
        EXPECT_EQ(modelo.Texto(r, TModeloGrade::kTemperatura), QString::fromUtf8("Sem conexão"));
    }
    EXPECT_TRUE(modelo.data(modelo.index(0, 1), Qt::ToolTipRole).toString().contains("09/03/2026 08:00:00"));
    // A refresh restores only the row it names: row 0 regains its value and states while row 1
    // stays SemConexao.
    ASSERT_TRUE(modelo.AtualizarLinha(linhas[0], silencio));
    EXPECT_EQ(modelo.Texto(0, TModeloGrade::kTemperatura), QString::fromUtf8("9,5°C"));
    EXPECT_EQ(modelo.EstadoCelula(0, TModeloGrade::kTemperatura), Estado::ForaDaFaixa);
    EXPECT_EQ(modelo.EstadoCelula(0, TModeloGrade::kTempMin), Estado::Normal);
    EXPECT_EQ(modelo.EstadoCelula(1, TModeloGrade::kTempMin), Estado::SemConexao);  // not refreshed yet
    // Resetar clears the greying as well: row 1's humidity is back to "Sem sensor" in the Normal
    // state.
    modelo.Resetar();
    EXPECT_EQ(modelo.Texto(1, TModeloGrade::kUmidade), "Sem sensor");
    EXPECT_EQ(modelo.EstadoCelula(1, TModeloGrade::kUmidade), Estado::Normal);
}

TEST(ModeloGrade, ValorQueNaoENumeroEncerraORefresco) {
    TModeloGrade modelo(QLocale::c());
    modelo.Montar(1, {Linha("1", "5", "50")});
    // One non-numeric value makes AtualizarLinha return false. The row's temperature is left
    // untouched even though "5" parsed, so no half-updated row is shown.
    EXPECT_FALSE(modelo.AtualizarLinha(Linha("1", "5", "cinquenta"), TSilencioSensores()));
    EXPECT_EQ(modelo.Texto(0, TModeloGrade::kTemperatura), "Sem sensor");
}

// Silent since the last good reading this client saw; a sensor never heard is silent since it was first
// seen so; a good reading or another code ends the silence.
TEST(SilencioSensores, DesdeAUltimaLeitura) {
    TSilencioSensores s;
    // Sensor 2 is silent in its first snapshot with no good reading seen, so its silence starts at
    // that snapshot's time.
    s.Observar({Linha("1", "5", "50"), Linha("2", "999997", "999997")}, kInicio);
    EXPECT_FALSE(s.SilenciosoDesde("1").isValid());
    EXPECT_EQ(s.SilenciosoDesde("2"), kInicio);
    // Sensor 1 falls silent at +60 s but its silence starts at its last good reading; sensor 2's
    // start does not move.
    s.Observar({Linha("1", "999997", "999997"), Linha("2", "999997", "999997")}, kInicio.addSecs(60));
    EXPECT_EQ(s.SilenciosoDesde("1"), kInicio);
    EXPECT_EQ(s.SilenciosoDesde("2"), kInicio);
    // A different code for sensor 2 ends its silence.
    s.Observar({Linha("1", "999997", "999997"), Linha("2", "999999", "999999")}, kInicio.addSecs(120));
    EXPECT_EQ(s.SilenciosoDesde("1"), kInicio);
    EXPECT_FALSE(s.SilenciosoDesde("2").isValid());
    // A good reading ends sensor 1's silence and becomes its last reading.
    s.Observar({Linha("1", "6", "50")}, kInicio.addSecs(180));
    EXPECT_FALSE(s.SilenciosoDesde("1").isValid());
    EXPECT_EQ(s.UltimaLeitura("1"), kInicio.addSecs(180));
}

TEST(EsperaReconexao, DobraAteOTetoERecomecaNaConexao) {
    using std::chrono::seconds;
    TEsperaReconexao espera;
    QList<qint64> pausas;
    // Each Proxima doubles the pause from 5 s: 5, 10, 20, 40, then 80 would pass the 60 s ceiling,
    // so it stays at 60.
    for (int i = 0; i < 7; ++i) {
        pausas << std::chrono::duration_cast<seconds>(espera.Proxima()).count();
    }
    EXPECT_EQ(pausas, (QList<qint64>{5, 10, 20, 40, 60, 60, 60}));
    espera.Reiniciar();
    EXPECT_EQ(espera.Proxima(), seconds(5));
}

}  // namespace
