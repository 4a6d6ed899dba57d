/*
 * Checks the audit-trail verifier against a small in-memory history. Each case tampers with the
 * trail rows or the stored readings, then feeds the verifier every row in order, then each reading
 * moment inside the window it reports, and finally calls Concluir. THistoria chains each row to
 * the previous row's hash and seals readings with CadeiaHash digests, so a change shows up either
 * as a broken link or as a batch that no longer matches. TCaso pairs a tampering with the first
 * link expected to break and part of its reason text.
 */
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "CadeiaHash.h"
#include "VerificadorTrilha.h"

namespace {

using CadeiaHash::TLeitura;

// Every moment falls on the same day, so only hour and minute tell moments apart.
QDateTime Hora(int h, int m) {
    return QDateTime(QDate(2024, 3, 10), QTime(h, m));
}

// Three readings of one moment, sensors "1" to "3", with temperatures base, base+1 and base+2, so
// each batch holds 3 readings.
QList<TLeitura> Momento(const QDateTime& m, double base) {
    return {{m, "1", base, 60}, {m, "2", base + 1, 61}, {m, "3", base + 2, 62}};
}

// A small installation's history: readings before the trail began (09:00, 09:30), sealed by row 1 at
// 10:00; a configuration change; batches at 10:02 and 10:04; an acknowledgement between them.
struct THistoria {
    // Rows in append order: row i has number i and carries the previous row's hash.
    QList<TRegistroTrilha> registros;
    // std::map keeps moments sorted, so Verificar feeds the verifier oldest first.
    std::map<QDateTime, QList<TLeitura>> leituras;

    THistoria() {
        leituras[Hora(9, 0)] = Momento(Hora(9, 0), 4.0);
        leituras[Hora(9, 30)] = Momento(Hora(9, 30), 4.5);
        leituras[Hora(10, 2)] = Momento(Hora(10, 2), 5.0);
        leituras[Hora(10, 4)] = Momento(Hora(10, 4), 5.5);
        // One digest over both earlier moments, six readings in all, stored by row 1 as
        // LEITURAS/ANTERIORES; the 10:02 and 10:04 moments each get their own LOTE row instead.
        CadeiaHash::TDigestoLeituras selo;
        selo.AdicionarMomento(leituras[Hora(9, 0)]);
        selo.AdicionarMomento(leituras[Hora(9, 30)]);
        Anexar(Hora(10, 0), "LEITURAS", "ANTERIORES", CadeiaHash::TextoLote(selo.Quantidade(), selo.Hex()));
        Anexar(Hora(10, 1), "CONFIGURACAO", "TEMPO", "5");
        Anexar(Hora(10, 2), "LEITURAS", "LOTE", Lote(Hora(10, 2)));
        Anexar(Hora(10, 3), "RECONHECIMENTO", "T3", "Alarme de Sala reconhecido por ana: porta fechada");
        Anexar(Hora(10, 4), "LEITURAS", "LOTE", Lote(Hora(10, 4)));
    }
    // Builds the text a LOTE row stores for one moment from a fresh digest over only that moment's
    // readings; operator[] would insert an empty list for an unknown moment.
    QString Lote(const QDateTime& m) {
        CadeiaHash::TDigestoLeituras d;
        d.AdicionarMomento(leituras[m]);
        return CadeiaHash::TextoLote(d.Quantidade(), d.Hex());
    }
    // The number is the current size plus one, so rows run 1, 2, 3 with no gaps; the first row
    // links to kHashInicial, each later row to the last row's hash.
    void Anexar(const QDateTime& m, const char* tipo, const char* objeto, const QString& novo) {
        TRegistroTrilha r{
            registros.size() + 1,
            m,
            "ana",
            "pc",
            "local",
            tipo,
            objeto,
            {},
            novo,
            registros.isEmpty() ? QLatin1String(CadeiaHash::kHashInicial) : registros.last().hash,
            {}};
        // The hash is computed while r.hash is still empty, then stored in it.
        r.hash = CadeiaHash::Calcular(r);
        registros.append(r);
    }
    // Follows the order the verifier takes: all rows, then readings, then Concluir. InicioLeituras
    // and FimLeituras are read only after the rows, and an unset bound leaves that side open.
    TEstadoTrilha Verificar(TVerificadorTrilha::TPeriodo periodo = {}) const {
        TVerificadorTrilha v(periodo);
        for (const TRegistroTrilha& r : registros) {
            v.Registro(r);
        }
        for (const auto& [momento, linhas] : leituras) {
            const bool depois = !v.InicioLeituras() || momento >= *v.InicioLeituras();
            const bool antes = !v.FimLeituras() || momento <= *v.FimLeituras();
            // An empty list is never passed; after removeLast in leitura_apagada the 10:04 moment
            // still has two readings and is fed.
            if (depois && antes && !linhas.isEmpty()) {
                v.Momento(linhas);
            }
        }
        return v.Concluir();
    }
};

// One tampering scenario; nome also names the generated test.
struct TCaso {
    const char* nome;
    std::function<void(THistoria&)> adulterar;
    TVerificadorTrilha::TPeriodo periodo;
    qint64 elo;          // of the first problem; -1: the chain is whole
    const char* motivo;  // part of the first problem's text
};

class VerificadorTrilha : public testing::TestWithParam<TCaso> {};

TEST_P(VerificadorTrilha, PrimeiroEloQuebrado) {
    const TCaso& c = GetParam();
    THistoria h;
    c.adulterar(h);
    const TEstadoTrilha estado = h.Verificar(c.periodo);
    if (c.elo < 0) {
        EXPECT_TRUE(estado.integra);
        EXPECT_TRUE(estado.problemas.isEmpty()) << estado.problemas.first().motivo.toStdString();
        return;
    }
    // ASSERT stops here, so first() below is never called on an empty list.
    ASSERT_FALSE(estado.integra);
    ASSERT_FALSE(estado.problemas.isEmpty());
    EXPECT_EQ(estado.problemas.first().elo, c.elo);
    EXPECT_TRUE(estado.problemas.first().motivo.contains(QString::fromUtf8(c.motivo)))
        << estado.problemas.first().motivo.toStdString();
}

// Opens the period at 10:03, after the 10:02 batch, with no end.
const TVerificadorTrilha::TPeriodo kSoDepoisDas1003{Hora(10, 3), std::nullopt};

INSTANTIATE_TEST_SUITE_P(
    Casos, VerificadorTrilha,
    testing::Values(
        TCaso{"intacta", [](THistoria&) {}, {}, -1, ""},
        TCaso{"registro_alterado",
              [](THistoria& h) { h.registros[1].novo = "1"; },
              {},
              2,
              "conteúdo do registro"},
        TCaso{"registro_apagado", [](THistoria& h) { h.registros.removeAt(3); }, {}, 5, "falta o registro 4"},
        TCaso{"registro_forjado_com_hash_proprio",
              [](THistoria& h) {
                  TRegistroTrilha& r = h.registros[3];
                  r.novo = "Alarme de Sala reconhecido por chefe: ok";
                  r.hash = CadeiaHash::Calcular(r);  // recomputed, but row 5 still names the old hash
              },
              {},
              5,
              "não se liga ao anterior"},
        TCaso{"leitura_alterada",
              [](THistoria& h) { h.leituras[Hora(10, 2)][1].temperatura = 2.0; },
              {},
              3,
              "foram alteradas"},
        TCaso{"leitura_apagada",
              [](THistoria& h) { h.leituras[Hora(10, 4)].removeLast(); },
              {},
              5,
              "3 registradas, 2 encontradas"},
        TCaso{"lote_inteiro_apagado",
              [](THistoria& h) { h.leituras.erase(Hora(10, 4)); },
              {},
              5,
              "foram apagadas"},
        TCaso{"leitura_incluida_depois_do_selo",
              [](THistoria& h) {
                  // A reading after the 10:00 seal that no LOTE row covers; its problem is
                  // expected at elo 0, the same value an empty trail gets.
                  h.leituras[Hora(10, 3)] = {{Hora(10, 3), "1", 5.0, 60}};
              },
              {},
              0,
              "sem lote na trilha"},
        TCaso{"leitura_de_2018_incluida",
              [](THistoria& h) {
                  // A reading far older than the trail's start, expected against row 1, whose seal
                  // covers the readings from before the trail began.
                  const QDateTime antiga(QDate(2018, 5, 1), QTime(8, 0));
                  h.leituras[antiga] = {{antiga, "1", 4.0, 60}};
              },
              {},
              1,
              "anteriores ao início da trilha"},
        TCaso{"periodo_sem_o_lote_alterado",
              [](THistoria& h) { h.leituras[Hora(10, 2)][1].temperatura = 2.0; }, kSoDepoisDas1003, -1, ""},
        TCaso{"periodo_nao_esconde_a_cadeia", [](THistoria& h) { h.registros[1].novo = "1"; },
              kSoDepoisDas1003, 2, "conteúdo do registro"},
        TCaso{"trilha_vazia", [](THistoria& h) { h.registros.clear(); }, {}, 0, "está vazia"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Five rows, two LOTE batches, and 12 readings: four moments of three, the two sealed by row 1
// included.
TEST(VerificadorTrilhaContagem, ContaOQueConferiu) {
    const TEstadoTrilha estado = THistoria().Verificar();
    EXPECT_EQ(estado.registros, 5);
    EXPECT_EQ(estado.lotes, 2);
    EXPECT_EQ(estado.leituras, 12);
}

}  // namespace
