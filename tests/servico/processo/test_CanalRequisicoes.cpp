#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CanalRequisicoes.h"
#include "SinalParada.h"

namespace {

using namespace std::chrono_literals;

TEST(CanalRequisicoes, UmPorVezNaOrdemDeChegada) {
    TCanalRequisicoes canal;
    std::atomic<int> emExecucao{0}, maximo{0};
    std::mutex m;
    std::vector<int> ordem;
    std::vector<std::thread> clientes;
    for (int i = 0; i < 6; ++i) {
        clientes.emplace_back([&, i] {
            std::this_thread::sleep_for(i * 30ms);  // arrive in order 0..5
            const int r = canal.Enviar(
                1028,
                [&, i] {
                    const int agora = ++emExecucao;
                    maximo = std::max(maximo.load(), agora);
                    std::this_thread::sleep_for(20ms);
                    {
                        std::scoped_lock t(m);
                        ordem.push_back(i);
                    }
                    --emExecucao;
                    return 200;
                },
                30s);
            EXPECT_EQ(r, 200);
        });
    }
    for (auto& c : clientes) {
        c.join();
    }
    EXPECT_EQ(maximo, 1);
    EXPECT_EQ(ordem, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// Holds the channel's thread until released, so that the next request waits in the queue.
struct Bloqueio {
    std::atomic<bool> emExecucao{false};
    std::atomic<bool> liberar{false};
    int operator()() {
        emExecucao = true;
        while (!liberar) {
            std::this_thread::sleep_for(5ms);
        }
        return 200;
    }
};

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
        while (!bloqueio.emExecucao) {
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_EQ(canal.Enviar(
                      c.codigo, [] { return 200; }, 50ms),
                  c.esperada);
        bloqueio.liberar = true;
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
    while (!bloqueio.emExecucao) {
        std::this_thread::sleep_for(5ms);
    }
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
    bloqueio.liberar = true;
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
    std::atomic<bool> emExecucao{false}, rodouFila{false};
    std::atomic<int> respostaHorario{0}, respostaTeste{0};
    std::thread horario([&] {
        respostaHorario = canal.Enviar(
            1031,
            [&] {
                emExecucao = true;
                parada.Esperar(10min);
                return 200;
            },
            10min);
    });
    while (!emExecucao) {
        std::this_thread::sleep_for(5ms);
    }
    std::thread teste([&] {
        respostaTeste = canal.Enviar(
            1028,
            [&] {
                rodouFila = true;
                return 200;
            },
            2min);
    });
    const auto inicio = std::chrono::steady_clock::now();
    while (!rodouFila && respostaTeste == 0 && std::chrono::steady_clock::now() - inicio < 100ms) {
        std::this_thread::sleep_for(5ms);  // let the second caller queue its request
    }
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
