#include "ExecutorServico.h"

#include <cstdio>

#include "AplicacaoServico.h"
#include "FRMServicoMonitor.h"
#include "ManipuladorExcecao.h"

TExecutorServico::TExecutorServico(TAplicacaoServico& aplicacao, bool debugMode)
    : m_aplicacao(aplicacao), m_debugMode(debugMode) {}

int TExecutorServico::Executar() {
    TFRMServMonitor servico;
    try {
        servico.ServiceCreate(m_debugMode);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ArvalisServico: %s\n", e.what());
        return 1;
    }
    m_aplicacao.AoContinuar([&servico] { servico.ServiceContinue(); });
    m_aplicacao.AoTerminar([this, &servico] {
        servico.ServiceStop();
        servico.ServiceDestroy();
        m_aplicacao.quit();
    });
    servico.ServiceStart();
    return m_aplicacao.exec();
}
