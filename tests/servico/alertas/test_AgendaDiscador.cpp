#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>

#include "AgendaDiscador.h"
#include "PastaTeste.h"

namespace {

using namespace std::chrono_literals;

// Waits, without the event loop, until "pred" holds (bounded, so a fault fails instead of hanging).
bool EsperarNaThread(const std::function<bool()>& pred) {
    QDeadlineTimer prazo(30000);
    while (!pred()) {
        if (prazo.hasExpired()) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

TEST(AgendaDiscador, TrocasForaDaThreadPrincipalUmaDeCadaVez) {
    std::atomic<int> trocas{0};
    std::atomic<int> simultaneas{0};
    std::atomic<int> maximo{0};
    std::atomic<bool> naPrincipal{false};
    QThread* principal = QThread::currentThread();
    TAgendaDiscador agenda(
        [&] {
            maximo = std::max(maximo.load(), ++simultaneas);
            naPrincipal = naPrincipal.load() || QThread::currentThread() == principal;
            ++trocas;
            --simultaneas;
        },
        1ms);
    agenda.Liberar();
    agenda.Ligar(true);
    EXPECT_TRUE(EsperarAte([&] { return trocas >= 5; }));
    agenda.Ligar(false);
    EXPECT_FALSE(naPrincipal);
    EXPECT_EQ(maximo, 1);
}

TEST(AgendaDiscador, AntesDeLiberarOTiqueNaoTroca) {
    std::atomic<int> trocas{0};
    TAgendaDiscador agenda([&] { ++trocas; }, 1ms);
    agenda.Ligar(true);
    ASSERT_TRUE(EsperarAte([&] { return agenda.Armada(); }));
    // the one-shot tick fires and, with nothing exchanged, is not armed again
    ASSERT_TRUE(EsperarAte([&] { return !agenda.Armada(); }));
    EXPECT_EQ(trocas, 0);
}

TEST(AgendaDiscador, ErroNaTrocaNaoParaOTimer) {
    std::atomic<int> trocas{0};
    TAgendaDiscador agenda(
        [&] {
            if (++trocas == 1) {
                throw std::runtime_error("discador fora do ar");
            }
        },
        1ms);
    agenda.Liberar();
    agenda.Ligar(true);
    EXPECT_TRUE(EsperarAte([&] { return trocas >= 3; }));
    agenda.Ligar(false);
}

// The exchange ends only once the agenda is being switched off by its destructor: a destructor that
// did not wait for it would return before the exchange ended.
TEST(AgendaDiscador, DestrutorEsperaATrocaEmAndamento) {
    std::atomic<bool> comecou{false};
    std::atomic<bool> terminou{false};
    std::atomic<bool> viuDesligar{false};
    TAgendaDiscador* bruto = nullptr;
    auto agenda = std::make_unique<TAgendaDiscador>(
        [&] {
            comecou = true;
            viuDesligar = EsperarNaThread([&] { return !bruto->Ligada(); });
            terminou = true;
        },
        1ms);
    bruto = agenda.get();
    agenda->Liberar();
    agenda->Ligar(true);
    ASSERT_TRUE(EsperarAte([&] { return comecou.load(); }));
    agenda.reset();
    EXPECT_TRUE(terminou);
    EXPECT_TRUE(viuDesligar);
}

}  // namespace
