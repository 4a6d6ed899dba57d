/*
 * Tests TResumoRepeticoes with a 60 s window, where Registrar says whether an occurrence of a key
 * is written and Vencidas returns the summaries due at a given time as key, count and summary
 * text. Each table case replays its steps in list order on a fresh object, against a clock
 * starting at the epoch, so cases share no state. A second test calls Vencidas with true as its
 * second argument, as at the stop, and expects every counted key back before its window closes.
 */
#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "ResumoRepeticoes.h"

namespace {

using namespace std::chrono_literals;
using Relogio = TResumoRepeticoes::Relogio;

// One step: at second "s", an occurrence of "chave" (expected written or not), or a look at the
// summaries due (expected as "chave=n" texts).
struct TPasso {
    // Offset in seconds from the clock's zero point.
    int s;
    const char* chave;  // nullptr: a look at the summaries due
    // Expected result of Registrar; ignored on a look step.
    bool escrita = false;
    // Expected in the order Vencidas returns them, because comparing QStringList is
    // order-sensitive.
    std::vector<const char*> vencidas = {};
};

TEST(ResumoRepeticoes, Tabela) {
    struct TCaso {
        const char* nome;
        std::vector<TPasso> passos;
    };
    // In the flood case, "a" at 0 is written and at 10 counted, giving "a=1" at 60; 61 and 119 are
    // counted in the next window, giving "a=2" at 120; nothing comes at 180, so "a" is forgotten
    // and at 181 is written again.
    const TCaso casos[] = {
        {"primeira escrita, repeticoes contadas e resumidas no fim do minuto",
         {{0, "a", true}, {1, "a"}, {59, "a"}, {30, nullptr, false, {}}, {60, nullptr, false, {"a=2"}}}},
        {"chaves independentes", {{0, "a", true}, {0, "b", true}, {1, "b"}, {61, nullptr, false, {"b=1"}}}},
        {"janela sem repeticao esquece a chave: a proxima e escrita",
         {{0, "a", true}, {60, nullptr, false, {}}, {61, "a", true}}},
        {"inundacao continua: uma linha de resumo por minuto, nenhuma linha solta",
         {{0, "a", true},
          {10, "a"},
          {60, nullptr, false, {"a=1"}},
          {61, "a"},
          {119, "a"},
          {120, nullptr, false, {"a=2"}},
          {180, nullptr, false, {}},
          {181, "a", true}}},
        {"repeticao depois do minuto sem resumo ainda feito vai para o resumo",
         {{0, "a", true}, {1, "a"}, {70, "a"}, {71, nullptr, false, {"a=2"}}}},
    };
    for (const TCaso& caso : casos) {
        TResumoRepeticoes resumo(60s);
        // A value-initialised time_point is the clock's epoch.
        const Relogio::time_point zero{};
        for (size_t p = 0; p < caso.passos.size(); ++p) {
            const TPasso& passo = caso.passos[p];
            SCOPED_TRACE(testing::Message() << caso.nome << ", passo " << p + 1);
            const auto agora = zero + std::chrono::seconds(passo.s);
            if (passo.chave) {
                // The third argument is the summary text; only the returned flag is checked here.
                EXPECT_EQ(resumo.Registrar(QLatin1String(passo.chave), agora, "resumo"), passo.escrita);
                continue;
            }
            QStringList vistas;
            for (const auto& v : resumo.Vencidas(agora)) {
                vistas << v.chave + '=' + QString::number(v.contadas);
            }
            QStringList esperadas;
            for (const char* v : passo.vencidas) {
                esperadas << QLatin1String(v);
            }
            EXPECT_EQ(vistas, esperadas);
        }
    }
}

// "a" at 0 is written and "a" at 1 is counted; "b" at 1 is written but never counted, so at 2 s
// with true only "a" comes back, with count 1 and its own summary text.
TEST(ResumoRepeticoes, NaParadaTodasAsContadasSaem) {
    TResumoRepeticoes resumo(60s);
    const Relogio::time_point zero{};
    resumo.Registrar("a", zero, "resumo de a");
    resumo.Registrar("a", zero + 1s, "resumo de a");
    resumo.Registrar("b", zero + 1s, "resumo de b");
    const auto vencidas = resumo.Vencidas(zero + 2s, true);
    ASSERT_EQ(vencidas.size(), 1);
    EXPECT_EQ(vencidas[0].resumo, "resumo de a");
    EXPECT_EQ(vencidas[0].contadas, 1);
}

}  // namespace
