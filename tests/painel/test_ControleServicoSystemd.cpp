#include <cctype>
#include <string>

#include <QElapsedTimer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include "AplicacaoTeste.h"
#include "BarramentoSistemaTeste.h"
#include "ControleServico.h"
#include "FRMPopups.h"
#include "FRMPrincipal.h"
#include "PastaTeste.h"
#include "ProcedimentoServico.h"

namespace {

// The answer of one asynchronous operation, the event loop running meanwhile.
bool Resultado(QFuture<bool> f) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.isFinished(); }, 60000));
    return f.isFinished() && !f.isCanceled() && f.result();
}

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
    Aplicacao();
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
            resultado = Resultado(controle->Instalado());
            break;
        case TOperacao::Iniciar:
            resultado = Resultado(controle->Iniciar());
            break;
        case TOperacao::Parar:
            resultado = Resultado(controle->Parar());
            break;
    }
    EXPECT_EQ(resultado, caso.resultado);
    EXPECT_EQ(Resultado(controle->Rodando()), caso.rodandoDepois);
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
    Aplicacao();
    TBarramentoSistemaTeste barramento;
    ASSERT_TRUE(barramento.Iniciar()) << barramento.Erro().toStdString();
    ASSERT_TRUE(barramento.IniciarGerente({"--estado", "active"})) << barramento.Erro().toStdString();
    auto controle = CriarControleServicoSystemd();
    ASSERT_TRUE(Resultado(controle->Rodando()));

    barramento.Parar();
    EXPECT_FALSE(Resultado(controle->Instalado()));
    EXPECT_FALSE(Resultado(controle->Parar()));

    ASSERT_TRUE(barramento.Iniciar()) << barramento.Erro().toStdString();
    ASSERT_TRUE(barramento.IniciarGerente({"--estado", "active"})) << barramento.Erro().toStdString();
    EXPECT_TRUE(Resultado(controle->Instalado()));
    EXPECT_TRUE(Resultado(controle->Parar()));
    EXPECT_FALSE(Resultado(controle->Rodando()));
}

// The procedures against the stand-in: a stopped service is stopped once more, then started, and runs
// at the end; a running one is left alone by the start and stopped by the stop.
TEST(ControleServicoSystemd, ProcedimentosDaJanelaDoServico) {
    Aplicacao();
    TBarramentoSistemaTeste barramento;
    ASSERT_TRUE(barramento.Iniciar()) << barramento.Erro().toStdString();
    ASSERT_TRUE(barramento.IniciarGerente({"--estado", "inactive"})) << barramento.Erro().toStdString();
    auto controle = CriarControleServicoSystemd();
    const auto rodar = [&](void (TProcedimentoServico::*f)(TProcedimentoServico::Concluido)) {
        std::optional<TProcedimentoServico::TResultado> r;
        auto* p = new TProcedimentoServico(*controle, nullptr, 10);
        (p->*f)([&](TProcedimentoServico::TResultado x) { r = x; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return r.has_value(); }, 60000));
        return r.value_or(TProcedimentoServico::TResultado{});
    };

    const auto inicio = rodar(&TProcedimentoServico::Iniciar);
    EXPECT_TRUE(Resultado(controle->Rodando()));
    EXPECT_TRUE(inicio.iniciou);
    EXPECT_FALSE(inicio.encerrar);
    EXPECT_EQ(Pedidos(barramento.Chamadas()), (QStringList{kParada, kInicio}));

    rodar(&TProcedimentoServico::Iniciar);
    rodar(&TProcedimentoServico::Reanimar);
    EXPECT_EQ(Pedidos(barramento.Chamadas()), (QStringList{kParada, kInicio}));

    rodar(&TProcedimentoServico::Parar);
    EXPECT_FALSE(Resultado(controle->Rodando()));
    EXPECT_EQ(Pedidos(barramento.Chamadas()), (QStringList{kParada, kInicio, kParada}));
}

// While the service starts (here it takes 1.5 s to become active) the window's event loop keeps
// running: the waiting window is shown and painted like any window, and timers keep ticking. The
// procedure once slept and polled on the window's thread, so under a reparenting window manager the
// waiting window was never painted.
TEST(ControleServicoSystemd, JanelaDeEsperaPintadaEnquantoOServicoInicia) {
    Aplicacao();
    TPastaTeste pasta;
    qputenv("ARVALIS_PASTA", pasta.Caminho().toUtf8());
    TBarramentoSistemaTeste barramento;
    ASSERT_TRUE(barramento.Iniciar()) << barramento.Erro().toStdString();
    ASSERT_TRUE(barramento.IniciarGerente({"--estado", "inactive", "--transicao-ms", "1500"}))
        << barramento.Erro().toStdString();
    TFRMPrincipal janela(CriarControleServicoSystemd());
    bool pronto = false;
    int passos = 0;
    qint64 maiorPausa = 0;
    bool esperaExposta = false;
    QElapsedTimer relogio;
    relogio.start();
    qint64 ultimo = 0;
    QTimer pulso;
    QObject::connect(&pulso, &QTimer::timeout, [&] {
        ++passos;
        maiorPausa = std::max(maiorPausa, relogio.elapsed() - ultimo);
        ultimo = relogio.elapsed();
        if (auto* espera = janela.findChild<TFRMTerm*>(); espera && espera->windowHandle()) {
            esperaExposta = esperaExposta || espera->windowHandle()->isExposed();
        }
    });
    pulso.start(20);
    janela.ControleServico(true, false, [&] { pronto = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return pronto; }, 60000));
    pulso.stop();
    qunsetenv("ARVALIS_PASTA");
    EXPECT_TRUE(Resultado(CriarControleServicoSystemd()->Rodando()));
    EXPECT_GT(passos, 20);  // the loop ran through the whole start (~3 s with its pauses)
    EXPECT_LT(maiorPausa, relogio.elapsed() / 2);  // and never stood still for most of it
    EXPECT_TRUE(esperaExposta);
    EXPECT_FALSE(janela.findChild<TFRMTerm*>() && janela.findChild<TFRMTerm*>()->isVisible());
}

}  // namespace
