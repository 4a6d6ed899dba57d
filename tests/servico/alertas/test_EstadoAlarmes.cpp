/*
 * Tests TEstadoAlarmes, the alarm state kept per condition key, and TRegistroAlarmes, which also
 * writes changes to a store. Cycles of conditions go through Observar, and the tests check which
 * alarms are open. An alarm opens on the third cycle its key is active, and a normal cycle in
 * between does not reset that count. It closes when its key is normal or missing, stays open while
 * the state is unknown, and once acknowledged is kept until it returns to normal. Other tests
 * cover ParaReconhecer's matching and refusals, the escalation level by time open, and what the
 * registry stores, rejects and restores after Carregar.
 */
#include <functional>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "ApoioAlarmes.h"
#include "EstadoAlarmes.h"

namespace {

using Estado = TCondicaoAlarme::Estado;

const QDateTime t0{QDate(2024, 3, 10), QTime(10, 0, 0)};

// "T1+ U1= S1?": each word a key and its state (+ active, = normal, ? unknown); keys not written are
// not mentioned by the cycle.
QList<TCondicaoAlarme> Ciclo(const char* texto) {
    QList<TCondicaoAlarme> condicoes;
    for (const QString& palavra : QString::fromLatin1(texto).split(u' ', Qt::SkipEmptyParts)) {
        const QString chave = palavra.chopped(1);
        const QChar s = palavra.back();
        const Estado e = s == u'+' ? Estado::Ativa : s == u'=' ? Estado::Normal : Estado::Indefinida;
        // The thermometer is the key without its first letter ("1" from "T1"), the name is "Sala "
        // plus the key, and only active keys get a phrase.
        condicoes << TCondicaoAlarme{chave, chave.mid(1), "Sala " + chave,
                                     e == Estado::Ativa ? "frase " + chave : "", e};
    }
    return condicoes;
}

QString Abertos(const TEstadoAlarmes& estado) {
    QStringList chaves;
    for (const TAlarme& a : estado.Abertos()) {
        chaves << a.chave + (a.reconhecido ? "*" : "");
    }
    // Sorting makes the comparison independent of the order Abertos returns.
    chaves.sort();
    return chaves.join(u' ');
}

struct TCaso {
    const char* nome;
    std::vector<const char*> ciclos;
    std::vector<const char*> abertos;  // after each cycle; "*" marks an acknowledged alarm
    int reconhecerNoCiclo = -1;        // acknowledge every open alarm after this cycle (from 0)
};

class EstadoAlarmes : public testing::TestWithParam<TCaso> {};

TEST_P(EstadoAlarmes, AbreFechaEReconhece) {
    const TCaso& c = GetParam();
    TEstadoAlarmes estado;
    for (size_t i = 0; i < c.ciclos.size(); ++i) {
        // Cycle i is observed i minutes after t0.
        estado.Observar(Ciclo(c.ciclos[i]), t0.addSecs(60 * static_cast<int>(i)));
        if (static_cast<int>(i) == c.reconhecerNoCiclo) {
            // The loop variable is a copy, so setting reconhecido alone changes nothing;
            // Substituir writes the change back.
            for (TAlarme a : estado.ParaReconhecer("*")) {
                a.reconhecido = true;
                estado.Substituir(a);
            }
        }
        EXPECT_EQ(Abertos(estado), c.abertos[i]) << c.nome << ", ciclo " << i + 1;
    }
}

// In the last case, after a normal cycle closes the acknowledged alarm, it reopens on the second
// active cycle, and this time unacknowledged.
INSTANTIATE_TEST_SUITE_P(
    Casos, EstadoAlarmes,
    testing::Values(
        TCaso{"terceiro_ciclo_com_alerta", {"T1+", "T1+", "T1+"}, {"", "", "T1"}},
        TCaso{"ciclo_sem_alerta_nao_conta", {"T1+", "T1=", "T1+", "T1+"}, {"", "", "", "T1"}},
        TCaso{"volta_a_faixa_fecha", {"T1+", "T1+", "T1+", "T1="}, {"", "", "T1", ""}},
        TCaso{"sem_numero_mantem_aberto", {"T1+", "T1+", "T1+", "T1?", "T1?"}, {"", "", "T1", "T1", "T1"}},
        TCaso{"sensor_retirado_fecha", {"T1+", "T1+", "T1+", ""}, {"", "", "T1", ""}},
        TCaso{"outro_sensor_espera_a_proxima_confirmacao",
              {"T1+", "T1+", "T1+ T2=", "T1+ T2+", "T1+ T2+", "T1+ T2+"},
              {"", "", "T1", "T1", "T1", "T1 T2"}},
        TCaso{"modulo_conta_a_parte", {"T1+ M1+", "M1+", "M1+"}, {"", "", "M1"}},
        TCaso{"reconhecido_ate_voltar_e_sair_de_novo",
              {"T1+", "T1+", "T1+", "T1+", "T1=", "T1+", "T1+", "T1+"},
              {"", "", "T1*", "T1*", "", "", "T1", "T1"},  // the count goes on as the channels' does
              2}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(EstadoAlarmesReconhecer, QuemPodeSerReconhecido) {
    TEstadoAlarmes estado;
    for (int i = 0; i < 3; ++i) {
        // Three cycles at the same time open T1 and U1; T2 stays normal.
        estado.Observar(Ciclo("T1+ U1+ T2="), t0);
    }
    EXPECT_EQ(estado.ParaReconhecer("t1").value(0).chave, "T1");  // any letter case
    // A "*" padded with spaces still selects every open unacknowledged alarm, here T1 and U1.
    EXPECT_EQ(estado.ParaReconhecer(" * ").size(), 2);
    // Returns the text of the invalid_argument that ParaReconhecer throws, or an empty string when
    // it accepts the target.
    const auto motivo = [&](const char* alvo) {
        try {
            estado.ParaReconhecer(QString::fromLatin1(alvo));
        } catch (const std::invalid_argument& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    EXPECT_EQ(motivo("T2"), QString::fromUtf8("O alarme T2 não está aberto."));
    TAlarme t1 = *estado.Procurar("T1");
    t1.reconhecido = true;
    t1.reconhecidoPor = "ana";
    t1.reconhecidoEm = t0;
    estado.Substituir(t1);
    // The refusal names who acknowledged and when, with the date as dd/MM/yyyy and the time to the
    // second.
    EXPECT_EQ(motivo("T1"),
              QString::fromUtf8("O alarme T1 já foi reconhecido por ana em 10/03/2024 10:00:00."));
    EXPECT_EQ(estado.ParaReconhecer("*").size(), 1);  // only U1 is left
    TAlarme u1 = *estado.Procurar("U1");
    u1.reconhecido = true;
    estado.Substituir(u1);
    EXPECT_EQ(motivo("*"), "Nenhum alarme aberto sem reconhecimento.");
}

// The level starts at 1 and goes up one for each full interval open. With 30 minutes, 29 gives 1,
// 30 gives 2, and 60 and 600 give 3. An interval of 0, or a time before the opening, gives 1.
TEST(EstadoAlarmesNivel, NivelPeloTempoAberto) {
    struct {
        int minutos;
        int passados;
        int nivel;
    } casos[] = {{30, 0, 1},   {30, 29, 1}, {30, 30, 2},  {30, 59, 2}, {30, 60, 3},
                 {30, 600, 3}, {0, 600, 1}, {30, -10, 1}, {1, 1, 2}};
    for (const auto& c : casos) {
        EXPECT_EQ(TEstadoAlarmes::NivelDevido(t0, t0.addSecs(60 * c.passados), c.minutos), c.nivel)
            << c.minutos << " min, " << c.passados << " passados";
    }
}

// The registry writes what changes through to its store; an acknowledgement the store refuses changes
// nothing.
TEST(RegistroAlarmes, GravaOQueMudaEReconhecimentoRecusadoNaoMarca) {
    TPersistenciaFalsa persistencia;
    TRegistroAlarmes alarmes(persistencia);
    for (int i = 0; i < 3; ++i) {
        alarmes.Observar(Ciclo("T1+"), t0);
    }
    alarmes.MarcarEnviado("T1", CanalAlarme::Email, 1);
    alarmes.MarcarEnviado("T1", CanalAlarme::Email, 1);  // already there: nothing written
    const TAutoria ana{"ana", "pc-ana", "127.0.0.1"};
    // The store is set to fail the acknowledgement. The runtime_error propagates and T1 stays
    // unacknowledged.
    persistencia.falharReconhecimento = true;
    EXPECT_THROW(alarmes.Reconhecer("T1", "porta fechada", ana, t0), std::runtime_error);
    EXPECT_FALSE(alarmes.Reconhecido("T1"));
    persistencia.falharReconhecimento = false;
    // Blank text, text with U+2014 and 501 characters are all rejected with invalid_argument; 500
    // characters is accepted.
    EXPECT_THROW(alarmes.Reconhecer("T1", "   ", ana, t0), std::invalid_argument);
    EXPECT_THROW(alarmes.Reconhecer("T1", QString::fromUtf8("porta \u2014 fechada"), ana, t0),
                 std::invalid_argument);
    EXPECT_THROW(alarmes.Reconhecer("T1", QString(501, u'x'), ana, t0), std::invalid_argument);
    // Reconhecer returns the alarms it acknowledged, here one.
    ASSERT_EQ(alarmes.Reconhecer("T1", QString(500, u'x'), ana, t0).size(), 1);
    EXPECT_TRUE(alarmes.Reconhecido("T1"));
    // The acknowledgement leaves one pending announcement, handed out by the first call only.
    ASSERT_EQ(alarmes.TomarAvisosPendentes().size(), 1);
    EXPECT_TRUE(alarmes.TomarAvisosPendentes().isEmpty());  // handed over once
    alarmes.Observar(Ciclo("T1="), t0);
    // Only changes reach the store: the opening, one update for the level-1 e-mail mark, the
    // acknowledgement with user and host, one more update, and the close when T1 is normal.
    EXPECT_EQ(persistencia.operacoes,
              (QStringList{"abrir T1", "atualizar T1 1/0", "reconhecer T1 por ana@pc-ana", "atualizar T1 1/0",
                           "fechar T1"}));
}

// Alarms kept before a restart come back as they were, and an acknowledgement not yet announced is.
TEST(RegistroAlarmes, VoltamDepoisDeReiniciar) {
    TPersistenciaFalsa persistencia;
    TAlarme guardado;
    guardado.chave = "S2";
    guardado.termometro = "2";
    guardado.abertoEm = t0;
    guardado.reconhecido = true;
    // This pending flag is why TomarAvisosPendentes returns one announcement after Carregar.
    guardado.avisoPendente = true;
    persistencia.guardados = {guardado};
    TRegistroAlarmes alarmes(persistencia);
    // Loads the alarms held in persistencia.guardados back into the registry.
    alarmes.Carregar();
    EXPECT_TRUE(alarmes.Reconhecido("S2"));
    EXPECT_EQ(alarmes.TomarAvisosPendentes().size(), 1);
    alarmes.Observar(Ciclo("S2?"), t0);  // still silent: stays
    EXPECT_EQ(alarmes.Abertos().size(), 1);
}

}  // namespace
