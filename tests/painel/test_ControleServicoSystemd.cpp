#include <cctype>
#include <string>

#include <QStringList>
#include <gtest/gtest.h>

#include "AplicacaoTeste.h"
#include "BarramentoSistemaTeste.h"
#include "ControleServico.h"
#include "FRMPopups.h"

namespace {

// Only the starts and stops the stand-in received, without the queries.
QStringList Pedidos(const QStringList& chamadas) {
    QStringList r;
    for (const QString& c : chamadas) {
        if (c.startsWith(QLatin1String("StartUnit")) || c.startsWith(QLatin1String("StopUnit"))) {
            r << c;
        }
    }
    return r;
}

enum class TOperacao { Instalado, Iniciar, Parar };

struct TCaso {
    const char* nome;
    bool barramento;      // a dbus-daemon runs
    QStringList gerente;  // the stand-in's options; empty: no systemd on the bus
    TOperacao operacao;
    int esperaMaximaMs;
    bool resultado;  // of the operation
    bool rodandoDepois;
    QStringList pedidos;  // starts and stops the stand-in received
};

const QString kInicio = QStringLiteral("StartUnit FRMServMonitor.service replace");
const QString kParada = QStringLiteral("StopUnit FRMServMonitor.service replace");

const TCaso kCasos[] = {
    {"sem barramento", false, {}, TOperacao::Iniciar, 30000, false, false, {}},
    {"barramento sem systemd", true, {}, TOperacao::Instalado, 30000, false, false, {}},
    {"sem a unidade: não instalado",
     true,
     {"--estado", "ausente"},
     TOperacao::Instalado,
     30000,
     false,
     false,
     {}},
    {"sem a unidade: iniciar nada faz",
     true,
     {"--estado", "ausente"},
     TOperacao::Iniciar,
     30000,
     false,
     false,
     {}},
    {"sem a unidade: parar nada faz",
     true,
     {"--estado", "ausente"},
     TOperacao::Parar,
     30000,
     false,
     false,
     {}},
    {"instalado e parado", true, {"--estado", "inactive"}, TOperacao::Instalado, 30000, true, false, {}},
    {"instalado e rodando", true, {"--estado", "active"}, TOperacao::Instalado, 30000, true, true, {}},
    {"iniciar e esperar", true, {"--estado", "inactive"}, TOperacao::Iniciar, 30000, true, true, {kInicio}},
    {"parar e esperar", true, {"--estado", "active"}, TOperacao::Parar, 30000, true, false, {kParada}},
    {"início que falha",
     true,
     {"--estado", "inactive", "--fim-inicio", "failed"},
     TOperacao::Iniciar,
     30000,
     false,
     false,
     {kInicio}},
    {"início que não termina: espera limitada",
     true,
     {"--estado", "inactive", "--fim-inicio", "activating"},
     TOperacao::Iniciar,
     1500,
     false,
     false,
     {kInicio}},
};

class ControleServicoSystemdTeste : public ::testing::TestWithParam<TCaso> {};

TEST_P(ControleServicoSystemdTeste, OperacaoEEstadoDepois) {
    const TCaso& caso = GetParam();
    TBarramentoSistemaTeste barramento;
    if (caso.barramento) {
        ASSERT_TRUE(barramento.Iniciar()) << barramento.Erro().toStdString();
    }
    if (!caso.gerente.isEmpty()) {
        ASSERT_TRUE(barramento.IniciarGerente(caso.gerente)) << barramento.Erro().toStdString();
    }
    auto controle = CriarControleServicoSystemd(caso.esperaMaximaMs);
    bool resultado = false;
    switch (caso.operacao) {
        case TOperacao::Instalado:
            resultado = controle->Instalado();
            break;
        case TOperacao::Iniciar:
            resultado = controle->IniciarEEsperar();
            break;
        case TOperacao::Parar:
            resultado = controle->PararEEsperar();
            break;
    }
    EXPECT_EQ(resultado, caso.resultado);
    EXPECT_EQ(controle->Rodando(), caso.rodandoDepois);
    EXPECT_EQ(Pedidos(barramento.Chamadas()), caso.pedidos);
}

std::string NomeCaso(const ::testing::TestParamInfo<TCaso>& i) {
    std::string nome;
    for (const char c : std::string(i.param.nome)) {
        nome += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return nome;
}

INSTANTIATE_TEST_SUITE_P(Casos, ControleServicoSystemdTeste, ::testing::ValuesIn(kCasos), NomeCaso);

// Each operation opens its own connection: a system bus that restarted (a package upgrade, a crash) is
// found again, where one connection kept for the whole run stayed dead and the service counted as not
// installed until the client restarted.
TEST(ControleServicoSystemd, BarramentoReiniciadoEncontradoDeNovo) {
    TBarramentoSistemaTeste barramento;
    ASSERT_TRUE(barramento.Iniciar()) << barramento.Erro().toStdString();
    ASSERT_TRUE(barramento.IniciarGerente({"--estado", "active"})) << barramento.Erro().toStdString();
    auto controle = CriarControleServicoSystemd();
    ASSERT_TRUE(controle->Rodando());

    barramento.Parar();
    EXPECT_FALSE(controle->Instalado());
    EXPECT_FALSE(controle->PararEEsperar());

    ASSERT_TRUE(barramento.Iniciar()) << barramento.Erro().toStdString();
    ASSERT_TRUE(barramento.IniciarGerente({"--estado", "active"})) << barramento.Erro().toStdString();
    EXPECT_TRUE(controle->Instalado());
    EXPECT_TRUE(controle->PararEEsperar());
    EXPECT_FALSE(controle->Rodando());
}

// The service window's procedures against the stand-in: a stopped service is stopped once more, then
// started, and runs at the end; a running one is left alone by the start and stopped by the stop.
TEST(ControleServicoSystemd, ProcedimentosDaJanelaDoServico) {
    Aplicacao();
    TBarramentoSistemaTeste barramento;
    ASSERT_TRUE(barramento.Iniciar()) << barramento.Erro().toStdString();
    ASSERT_TRUE(barramento.IniciarGerente({"--estado", "inactive"})) << barramento.Erro().toStdString();
    auto controle = CriarControleServicoSystemd();

    TFRMTerm inicio;
    inicio.IniciarServico(*controle, 10);
    EXPECT_TRUE(controle->Rodando());
    EXPECT_FALSE(inicio.EncerrarAplicacao());
    EXPECT_EQ(Pedidos(barramento.Chamadas()), (QStringList{kParada, kInicio}));

    TFRMTerm deNovo;
    deNovo.IniciarServico(*controle, 10);
    EXPECT_EQ(Pedidos(barramento.Chamadas()), (QStringList{kParada, kInicio}));

    TFRMTerm parada;
    parada.PararServico(*controle, 10);
    EXPECT_FALSE(controle->Rodando());
    EXPECT_EQ(Pedidos(barramento.Chamadas()), (QStringList{kParada, kInicio, kParada}));
}

}  // namespace
