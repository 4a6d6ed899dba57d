#include <atomic>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CanalRequisicoes.h"
#include "SinalParada.h"

namespace {

using namespace std::chrono_literals;

// Waits (without a fixed pause) until "condicao" holds; false after a generous limit.
template <typename F>
bool EsperarAte(F condicao) {
    const auto limite = std::chrono::steady_clock::now() + 60s;
    while (!condicao()) {
        if (std::chrono::steady_clock::now() > limite) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

// Holds the channel's thread until released, so that the next requests wait in the queue.
struct Bloqueio {
    std::latch comecou{1};
    std::latch liberar{1};
    int operator()() {
        comecou.count_down();
        liberar.wait();
        return 200;
    }
};

// The first request holds the thread; the others are queued one after the other (each known to be in
// the queue before the next is sent), then run one at a time in that order.
TEST(CanalRequisicoes, UmPorVezNaOrdemDeChegada) {
    TCanalRequisicoes canal;
    Bloqueio primeiro;
    std::thread ocupante([&] { EXPECT_EQ(canal.Enviar(1028, std::ref(primeiro), 60s), 200); });
    primeiro.comecou.wait();
    std::atomic<int> emExecucao{0}, maximo{0};
    std::mutex m;
    std::vector<int> ordem;
    std::vector<std::thread> clientes;
    for (int i = 0; i < 6; ++i) {
        clientes.emplace_back([&, i] {
            const int r = canal.Enviar(
                1028,
                [&, i] {
                    const int agora = ++emExecucao;
                    maximo = std::max(maximo.load(), agora);
                    {
                        std::scoped_lock t(m);
                        ordem.push_back(i);
                    }
                    --emExecucao;
                    return 200;
                },
                60s);
            EXPECT_EQ(r, 200);
        });
        EXPECT_TRUE(EsperarAte([&] { return canal.NaFila() == static_cast<std::size_t>(i + 1); })) << i;
    }
    primeiro.liberar.count_down();
    ocupante.join();
    for (auto& c : clientes) {
        c.join();
    }
    EXPECT_EQ(maximo, 1);
    EXPECT_EQ(ordem, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// A work that throws, or a caller whose deadline passes: a device test (1028) answers 401, a clock
// update (1031) always answers 200.
TEST(CanalRequisicoes, RespostaDoErroEDoPrazoVencidoPorCodigo) {
    const struct {
        int codigo;
        int esperada;
    } casos[] = {{1028, 401}, {1031, 200}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        TCanalRequisicoes canal;
        EXPECT_EQ(canal.Enviar(
                      c.codigo, []() -> int { throw std::runtime_error("porta inválida"); }, 30s),
                  c.esperada);
        Bloqueio bloqueio;
        std::thread ocupante([&] { canal.Enviar(1031, std::ref(bloqueio), 60s); });
        bloqueio.comecou.wait();
        EXPECT_EQ(canal.Enviar(
                      c.codigo, [] { return 200; }, 50ms),
                  c.esperada);
        bloqueio.liberar.count_down();
        ocupante.join();
        EXPECT_EQ(canal.Enviar(
                      1028, [] { return 200; }, 30s),
                  200);  // the channel is free again
    }
}

// Regression: a device test whose caller had already been answered 401 used to run later anyway,
// closing every device connection and overwriting sensor 1's row for nobody.
TEST(CanalRequisicoes, TesteDeDispositivoAbandonadoNaoRodaDepois) {
    TCanalRequisicoes canal;
    Bloqueio bloqueio;
    std::thread ocupante([&] { canal.Enviar(1031, std::ref(bloqueio), 60s); });
    bloqueio.comecou.wait();
    std::atomic<bool> rodouTeste{false}, rodouHorario{false};
    EXPECT_EQ(canal.Enviar(
                  1028,
                  [&] {
                      rodouTeste = true;
                      return 200;
                  },
                  50ms),
              401);
    EXPECT_EQ(canal.Enviar(
                  1031,
                  [&] {
                      rodouHorario = true;
                      return 200;
                  },
                  50ms),
              200);
    bloqueio.liberar.count_down();
    ocupante.join();
    EXPECT_EQ(canal.Enviar(
                  1028, [] { return 200; }, 30s),
              200);  // runs after whatever was still queued
    EXPECT_FALSE(rodouTeste);
    EXPECT_TRUE(rodouHorario);  // setting the clocks late is still right
}

// At the stop every waiting caller is answered at once, queued work is dropped and nothing new runs;
// the running work sees the token.
TEST(CanalRequisicoes, ParadaRespondeQuemEsperaNaHora) {
    TSinalParada parada;
    TCanalRequisicoes canal(&parada);
    std::latch emExecucao{1};
    std::atomic<bool> rodouFila{false};
    std::atomic<int> respostaHorario{0}, respostaTeste{0};
    std::thread horario([&] {
        respostaHorario = canal.Enviar(
            1031,
            [&] {
                emExecucao.count_down();
                parada.Esperar(10min);
                return 200;
            },
            10min);
    });
    emExecucao.wait();
    std::thread teste([&] {
        respostaTeste = canal.Enviar(
            1028,
            [&] {
                rodouFila = true;
                return 200;
            },
            2min);
    });
    EXPECT_TRUE(EsperarAte([&] { return canal.NaFila() == 1; }));  // the second request is queued
    const auto pedido = std::chrono::steady_clock::now();
    parada.Pedir();
    horario.join();
    teste.join();
    EXPECT_LT(std::chrono::steady_clock::now() - pedido, 10s);
    EXPECT_EQ(respostaHorario, 401);
    EXPECT_EQ(respostaTeste, 401);
    EXPECT_FALSE(rodouFila);
    EXPECT_EQ(canal.Enviar(
                  1028, [] { return 200; }, 30s),
              401);  // nothing new is taken
}

}  // namespace
