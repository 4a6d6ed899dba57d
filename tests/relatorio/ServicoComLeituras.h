#pragma once

#include <memory>
#include <optional>

#include <QDateTime>
#include <QString>
#include <gtest/gtest.h>

#include "PastaTeste.h"
#include "PedidoRelatorio.h"
#include "ProcessoServico.h"
#include "TabelaRemota.h"

// A real ArvalisServico on a free loopback port, its readings database filled before it starts:
// sensor 1 ("Câmara <A&B>;1", limits 2..8 and 30..80) has one reading every ten minutes through the
// whole of January 2026 plus one just before and one just after; sensor 2 has three readings on
// 10/01/2026; sensor 3 none; three events in January. The sensors are not monitored, so the service
// reads no device. One per test suite (starting it takes a while).
class TServicoComLeituras {
  public:
    static constexpr int kLeiturasJaneiro = 31 * 24 * 6;
    static QString NomeSensor1() { return QString::fromUtf8("Câmara <A&B>;1"); }

    // Empty when everything went well, else what failed.
    QString Iniciar();
    quint16 Porta() const { return m_porta; }
    const TPastaTeste& Pasta() const { return m_pasta; }
    void Parar();

  private:
    QString Preencher();

    TPastaTeste m_pasta;
    std::unique_ptr<TProcessoServico> m_processo;
    quint16 m_porta = 0;
};

// A test suite that shares one TServicoComLeituras: started before the suite's first test and stopped
// after its last; every test of a suite whose service did not start fails at once with the reason.
class TSuiteComLeituras : public testing::Test {
  public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

  protected:
    void SetUp() override;
    // The rows the service's report method answers for "p", over a connection of its own (nullopt when
    // the call failed).
    static std::optional<TTabelaRemota> BuscarNoServico(const PedidoRelatorio::TParametros& p);

    static inline TServicoComLeituras* servico = nullptr;
    static inline QString erroInicio;
};
