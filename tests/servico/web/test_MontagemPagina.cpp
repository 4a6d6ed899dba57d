/*
 * Checks the page-assembly step: Ativa follows only the web-server switch, and Montar fills a
 * TEstadoPagina from the service parameters, the TFontesPagina sources and two callbacks. One
 * callback reads display keys from a key store; the other fetches the SMS balance. Because both
 * are injected, a test can record which keys are read, in what order, and how often the balance is
 * fetched. The parameterised cases show that each service switch reaches its own state field. They
 * also show that the balance is fetched once when SMS notification is on, and not at all
 * otherwise, in which case the balance field stays empty.
 */
#include <gtest/gtest.h>

#include "MontagemPagina.h"

namespace {

// Builds one fixed set of sources with a single reading and a different text and colour for each
// module, so each copied field can be traced to its origin. It is called again in a test to
// compare against a fresh copy.
TFontesPagina Fontes() {
    TFontesPagina f;
    TLinhaLeitura linha;
    linha.Termometro = "1";
    linha.Temperatura = "23,5";
    f.leituras = {linha};
    f.ultimaLeituraValida = {{"1", QDateTime(QDate(2024, 5, 1), QTime(10, 0))}};
    f.statusDiscador = "Localizado - Em repouso.";
    f.moduloS1 = "Porta - Repouso";
    f.moduloS2 = "Janela - Acionando";
    f.corModuloS1 = "clBlue";
    f.corModuloS2 = "clRed";
    return f;
}

// The key store as the page reads it: every key asked for is noted.
struct TChavesLidas {
    QStringList lidas;
    // The returned lambda captures this by pointer, so the TChavesLidas object must outlive every
    // call to it. Each call appends the key, then answers the three known display keys with fixed
    // values and any other key with "?".
    MontagemPagina::TLerChave Leitor() {
        return [this](const QString& chave) {
            lidas << chave;
            return chave == "DECIMALSEPARATOR"   ? QString(".")
                   : chave == "SHORTDATEFORMAT"  ? QString("dd/MM/yyyy")
                   : chave == "HORAMINUTOPADRAO" ? QString("12 H")
                                                 : QString("?");
        };
    }
};

TEST(MontagemPagina, SoComOServidorWebLigado) {
    TParametrosServico p;
    p.tboWebServer = false;
    EXPECT_FALSE(MontagemPagina::Ativa(p));
    p.tboWebServer = true;
    EXPECT_TRUE(MontagemPagina::Ativa(p));
}

TEST(MontagemPagina, ChavesDeExibicaoERelatosDosSubsistemas) {
    TParametrosServico p;
    TChavesLidas chaves;
    const TEstadoPagina e = MontagemPagina::Montar(p, Fontes(), chaves.Leitor(), [] { return QString("x"); });
    // Comparing the whole list also fixes the order of the reads, and shows that no key is read
    // twice and no other key is read.
    EXPECT_EQ(chaves.lidas, (QStringList{"DECIMALSEPARATOR", "SHORTDATEFORMAT", "HORAMINUTOPADRAO"}));
    EXPECT_EQ(e.tstSeparadorDecimal, ".");
    EXPECT_EQ(e.tstFormatoData, "dd/MM/yyyy");
    EXPECT_EQ(e.tstHoraMinuto, "12 H");
    ASSERT_EQ(e.TeTemperatura.size(), 1);
    EXPECT_EQ(e.TeTemperatura[0].Temperatura, "23,5");
    // Compared with a fresh Fontes() result: the map of last valid readings is expected to pass
    // through unchanged.
    EXPECT_EQ(e.ultimaLeituraValida, Fontes().ultimaLeituraValida);
    EXPECT_EQ(e.tstStatusDiscador, "Localizado - Em repouso.");
    EXPECT_EQ(e.tstModuloRemotoS1, "Porta - Repouso");
    EXPECT_EQ(e.tstModuloRemotoS2, "Janela - Acionando");
    EXPECT_EQ(e.tstCorModuloS1, "clBlue");
    EXPECT_EQ(e.tstCorModuloS2, "clRed");
}

// One row of the switch table: the four service switches, the balance text the state should end up
// with, and how many times the balance callback should run.
struct CasoChaves {
    const char* nome;
    bool discador, modulo, sms, umidade;
    const char* saldoEsperado;
    int consultasSaldo;
};

// Lets gtest print a case by its name in failure messages instead of dumping its raw bytes.
void PrintTo(const CasoChaves& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class ChavesPagina : public ::testing::TestWithParam<CasoChaves> {};

// Each switch lands in its own field; the balance is asked for only with SMS alerts on.
TEST_P(ChavesPagina, ChavesESaldo) {
    const CasoChaves& c = GetParam();
    TParametrosServico p;
    p.tboAcionarDiscador = c.discador;
    p.tboAcionarModuloRemoto = c.modulo;
    p.tboNotificarSms = c.sms;
    p.tboAlertarUmidadeRel = c.umidade;
    int consultas = 0;
    TChavesLidas chaves;
    // The lambda captures consultas by reference, so the counter still holds its count after
    // Montar returns.
    const TEstadoPagina e = MontagemPagina::Montar(p, Fontes(), chaves.Leitor(), [&] {
        ++consultas;
        return QString("R$ 150,50");
    });
    EXPECT_EQ(e.tboAcionarDiscador, c.discador);
    EXPECT_EQ(e.tboAcionarModuloRemoto, c.modulo);
    EXPECT_EQ(e.tboNotificarSms, c.sms);
    EXPECT_EQ(e.tboAlertarUmidade, c.umidade);
    EXPECT_EQ(e.tstSaldoSms, QString::fromUtf8(c.saldoEsperado));
    EXPECT_EQ(consultas, c.consultasSaldo);
}

// The last argument names each instantiated test after the case's nome, so the names must be
// unique and use only characters gtest accepts in test names.
INSTANTIATE_TEST_SUITE_P(Casos, ChavesPagina,
                         ::testing::Values(CasoChaves{"tudo_desligado", false, false, false, false, "", 0},
                                           CasoChaves{"so_discador", true, false, false, false, "", 0},
                                           CasoChaves{"so_modulo", false, true, false, false, "", 0},
                                           CasoChaves{"so_umidade", false, false, false, true, "", 0},
                                           CasoChaves{"sms_consulta_saldo", false, false, true, false,
                                                      "R$ 150,50", 1},
                                           CasoChaves{"tudo_ligado", true, true, true, true, "R$ 150,50", 1}),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
