#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CanalRequisicoes.h"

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

TEST(CanalRequisicoes, ErroOuPrazoVencidoDao401) {
    TCanalRequisicoes canal;
    EXPECT_EQ(canal.Enviar(
                  1028, []() -> int { throw std::runtime_error("porta inválida"); }, 30s),
              401);
    std::atomic<bool> liberar{false};
    EXPECT_EQ(canal.Enviar(
                  1031,
                  [&] {
                      while (!liberar) {
                          std::this_thread::sleep_for(5ms);
                      }
                      return 200;
                  },
                  50ms),
              401);
    liberar = true;
    EXPECT_EQ(canal.Enviar(
                  1031, [] { return 200; }, 30s),
              200);  // the channel is free again
}

}  // namespace
