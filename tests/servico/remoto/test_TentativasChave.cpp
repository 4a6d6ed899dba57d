/*
 * Table-driven test of how TTentativasChave spaces out key attempts per address. Each case replays
 * its steps on a fresh instance, turning each step's seconds into a time on the instance's own
 * clock. Errou and Acertou change the state for one address, and Espera checks the remaining wait
 * in ms. The cases fix the rules: 1 s after the first error, doubling with each error in a row, a
 * cap of 60 s, separate state per address, a reset on success, and a reset after a long quiet gap.
 */
#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "TentativasChave.h"

namespace {

using namespace std::chrono_literals;
using Relogio = TTentativasChave::Relogio;

// At second "s" an address errs, succeeds, or asks how long it must still wait (in ms).
struct TPasso {
    // Picks the call made at this step; only Espera steps compare a result.
    enum Tipo { Errou, Acertou, Espera } tipo;
    double s;
    const char* endereco;
    // Read only by Espera steps, so the error and success steps leave it at 0.
    long long esperaMs = 0;
};

TEST(TentativasChave, Tabela) {
    struct TCaso {
        const char* nome;
        std::vector<TPasso> passos;
    };
    // Worked examples: errors at 0 and 1 s leave 2000 ms at 1 s. Seven errors at 0, 1, 3, 7, 15,
    // 31 and 63 s would give 64 s, but the wait is capped at 60000. An error at 603 s, 602 s after
    // the previous one, counts as a first error again (1000 ms).
    const TCaso casos[] = {
        {"endereco sem erro tenta na hora", {{TPasso::Espera, 0, "a", 0}}},
        {"primeiro erro custa um segundo",
         {{TPasso::Errou, 0, "a"},
          {TPasso::Espera, 0, "a", 1000},
          {TPasso::Espera, 0.25, "a", 750},
          {TPasso::Espera, 1, "a", 0}}},
        {"cada erro seguido dobra a pausa",
         {{TPasso::Errou, 0, "a"},
          {TPasso::Errou, 1, "a"},
          {TPasso::Espera, 1, "a", 2000},
          {TPasso::Errou, 3, "a"},
          {TPasso::Espera, 3, "a", 4000}}},
        {"a pausa para em um minuto",
         {{TPasso::Errou, 0, "a"},
          {TPasso::Errou, 1, "a"},
          {TPasso::Errou, 3, "a"},
          {TPasso::Errou, 7, "a"},
          {TPasso::Errou, 15, "a"},
          {TPasso::Errou, 31, "a"},
          {TPasso::Errou, 63, "a"},
          {TPasso::Espera, 63, "a", 60000},
          {TPasso::Errou, 123, "a"},
          {TPasso::Espera, 123, "a", 60000}}},
        {"outro endereco nao espera", {{TPasso::Errou, 0, "a"}, {TPasso::Espera, 0, "b", 0}}},
        {"chave certa limpa o endereco",
         {{TPasso::Errou, 0, "a"},
          {TPasso::Errou, 1, "a"},
          {TPasso::Acertou, 3, "a"},
          {TPasso::Errou, 3, "a"},
          {TPasso::Espera, 3, "a", 1000}}},
        {"dez minutos quietos recomecam a contagem",
         {{TPasso::Errou, 0, "a"},
          {TPasso::Errou, 1, "a"},
          {TPasso::Errou, 3 + 600, "a"},
          {TPasso::Espera, 603, "a", 1000}}},
    };
    for (const TCaso& caso : casos) {
        // A new instance per case, so no error count carries over from one case to the next.
        TTentativasChave tentativas;
        const Relogio::time_point zero{};
        for (size_t p = 0; p < caso.passos.size(); ++p) {
            const TPasso& passo = caso.passos[p];
            SCOPED_TRACE(testing::Message() << caso.nome << ", passo " << p + 1);
            // Goes through duration<double> so fractional seconds survive; for example 0.25
            // becomes 250 ms, and 1000 - 250 leaves the expected 750.
            const auto agora =
                zero + std::chrono::duration_cast<Relogio::duration>(std::chrono::duration<double>(passo.s));
            const QString endereco = QLatin1String(passo.endereco);
            switch (passo.tipo) {
                case TPasso::Errou:
                    tentativas.Errou(endereco, agora);
                    break;
                case TPasso::Acertou:
                    tentativas.Acertou(endereco);
                    break;
                case TPasso::Espera:
                    // Compares the raw count, so the duration Espera returns is read as
                    // milliseconds here.
                    EXPECT_EQ(tentativas.Espera(endereco, agora).count(), passo.esperaMs);
                    break;
            }
        }
    }
}

}  // namespace
