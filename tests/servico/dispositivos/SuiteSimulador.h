#pragma once

#include <gtest/gtest.h>

#include "FDMLeituraSocks.h"
#include "PastaTeste.h"
#include "Simulador.h"

// Generous waits: loopback answers come at once, and the cases that wait for a time-out use peers that
// never answer, so no result depends on the machine's speed.
inline TTemposDispositivos TemposTeste() {
    TTemposDispositivos tempos;
    tempos.TimeOutConexao = 5000;
    tempos.TimeOutLeitura = 2000;
    tempos.DelayLeitura = 0;
    tempos.TimeOutConexaoHorario = 5000;
    tempos.PausaHorario = 0;
    return tempos;
}

// A fixture whose whole suite shares one device simulator, started from Fixture::kCenario (a scenario
// on a free 127.a.b block), with each test's own folder and socket reader tracing to LogSocks.txt there.
//
//   class MeusTestes : public TSuiteSimulador<MeusTestes> {
//     public:
//       static constexpr const char* kCenario = R"({"rede": "auto", "sensores": [{"numero": 1}]})";
//   };
template <typename Fixture>
class TSuiteSimulador : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        s_simulador = new TProcessoSimulador;
        const bool iniciou = s_simulador->Iniciar(QByteArray(Fixture::kCenario));
        ASSERT_TRUE(iniciou) << s_simulador->Erro().toStdString();
    }
    static void TearDownTestSuite() {
        delete s_simulador;
        s_simulador = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(s_simulador, nullptr);
        socks.SetarNomeArqErroCom(pasta.Arquivo("LogSocks.txt"));
    }
    static TProcessoSimulador& Sim() { return *s_simulador; }

    static inline TProcessoSimulador* s_simulador = nullptr;
    TPastaTeste pasta;
    TFDMLerSocks socks{TemposTeste()};
};
