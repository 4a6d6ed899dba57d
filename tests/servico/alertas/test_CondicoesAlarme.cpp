/*
 * Checks CondicoesAlarme::Compor, which turns one cycle's reading rows, silent sensors,
 * remote-module inputs and service parameters into a list of keyed conditions, each Ativa, Normal
 * or Indefinida. Resumo flattens that list into "key+state" words, so each table case is a single
 * string comparison. The word order is the order Compor returns.
 */
#include <gtest/gtest.h>

#include "ApoioAlerta.h"
#include "CondicoesAlarme.h"
#include "UntConst.h"

namespace {

using Estado = TCondicaoAlarme::Estado;

// Ativa maps to "+", Normal to "=" and anything else to "?". For example, an active T1 and a
// normal U1 give "T1+ U1=".
QString Resumo(const QList<TCondicaoAlarme>& condicoes) {
    QStringList partes;
    for (const TCondicaoAlarme& c : condicoes) {
        partes << c.chave + (c.estado == Estado::Ativa ? "+" : c.estado == Estado::Normal ? "=" : "?");
    }
    return partes.join(u' ');
}

struct TCaso {
    const char* nome;
    QList<TLinhaLeitura> linhas;
    bool umidade;
    int semLeituraMin;
    QList<TAlertaSemLeitura::TSensor> silenciosos;
    bool modulo;
    TEntradasModuloRemoto entradas;
    const char* esperado;
};

// S1 takes the given state, and both inputs are marked found or not together. S2 keeps its default
// state.
TEntradasModuloRemoto Entradas(const char* s1, bool localizado) {
    TEntradasModuloRemoto e;
    e.S1.Estado = QString::fromLatin1(s1);
    e.S1.Localizado = localizado;
    e.S2.Localizado = localizado;
    return e;
}

TEST(CondicoesAlarme, CadaSensorEEntrada) {
    const QString sem = QLatin1String(UntConst::kValorSemSensor);
    const QString naoLido = QLatin1String(UntConst::kValorSemLeitura);
    const QString naoMonitorado = QLatin1String(UntConst::kValorNaoMonitorado);
    // The expected strings list, per sensor, a T, U and S key in that order, then M1 and M2 when
    // the module is on. The U key appears only with humidity alerts on, and no S key appears when
    // semLeituraMin is 0. A row whose readings are both kNaoMonitorado yields no keys at all.
    const TCaso casos[] = {
        {"fora_e_dentro",
         {Linha(1, "A", "31.0", "50.0"), Linha(2, "B", "25.0", "99.5")},
         true,
         10,
         {},
         false,
         {},
         "T1+ U1= S1= T2= U2+ S2="},
        {"limite_conta_como_fora", {Linha(1, "A", "30.0", "50.0")}, false, 0, {}, false, {}, "T1+"},
        {"sem_numero_nao_julga",
         {Linha(1, "A", naoLido, naoLido), Linha(2, "B", sem, "50.0")},
         true,
         10,
         {},
         false,
         {},
         "T1? U1? S1? T2? U2= S2?"},
        {"silencioso", {Linha(2, "B", sem, sem)}, false, 10, {{"2", "B", 12}}, false, {}, "T2? S2+"},
        {"nao_monitorado_some",
         {Linha(1, "A", naoMonitorado, naoMonitorado)},
         true,
         10,
         {},
         true,
         Entradas("0", true),
         "M1= M2="},
        {"modulo_acionado", {}, true, 10, {}, true, Entradas("1", true), "M1+ M2="},
        {"modulo_sem_resposta", {}, true, 10, {}, true, Entradas("0", false), "M1? M2?"},
    };
    for (const TCaso& c : casos) {
        TParametrosServico p;
        p.tboAlertarUmidadeRel = c.umidade;
        p.tinAlertaSemLeituraMin = c.semLeituraMin;
        p.tboAcionarModuloRemoto = c.modulo;
        p.tstModuloRemotoEntrada01 = "Porta";
        const QList<TCondicaoAlarme> condicoes =
            CondicoesAlarme::Compor({c.linhas, c.silenciosos, c.entradas, p, QChar(u',')});
        EXPECT_EQ(Resumo(condicoes), c.esperado) << c.nome;
    }
}

TEST(CondicoesAlarme, FrasesDasAtivas) {
    TParametrosServico p;
    p.tinAlertaSemLeituraMin = 10;
    p.tboAcionarModuloRemoto = true;
    p.tstModuloRemotoEntrada01 = "Porta";
    const QList<TLinhaLeitura> linhas = {
        Linha(4, " Sala ", "+31.0", "99.5"),
        Linha(5, "Freezer", QLatin1String(UntConst::kValorSemSensor), "50.0")};
    const QList<TAlertaSemLeitura::TSensor> silenciosos = {{"5", "Freezer", 12}};
    const QList<TCondicaoAlarme> c =
        CondicoesAlarme::Compor({linhas, silenciosos, Entradas("1", true), p, QChar(u',')});
    // There are eight conditions: T, U and S for each of the two sensors, then M1 and M2. So index
    // 5 is the Freezer's S key and index 6 is M1.
    ASSERT_EQ(c.size(), 8);
    EXPECT_EQ(c[0].frase, QString::fromUtf8("Sensor Sala atingiu +31,0ºC de temperatura."));
    // The name is stored trimmed, even though the row gave " Sala ".
    EXPECT_EQ(c[0].nome, "Sala");
    EXPECT_EQ(c[1].frase, "Sensor Sala atingiu 99,5% de umidade relativa.");
    // The minute count in the phrase comes from the silent-sensor entry (12), not from
    // tinAlertaSemLeituraMin.
    EXPECT_EQ(c[5].frase, QString::fromUtf8("Sensor Freezer sem leitura há 12 minutos."));
    EXPECT_EQ(c[6].frase, "O Modulo Remoto: Porta foi ativada!");
    // The module condition carries termometro "1", the same sensor entry the module composer
    // records.
    EXPECT_EQ(c[6].termometro, "1");
}

}  // namespace
