/*
 * Tests for TControleConexoes, which decides whether a connection arriving from an address is
 * admitted and which earlier incomplete connection, if any, it pushes out. Scenarios are lists of
 * steps: Executar plays each one against a new controller, keeps the id given to each arrival in
 * order, checks each decision against the step, and after every step checks that the count of all
 * connections and of incomplete ones stays within the limits. The table covers per-address and
 * total limits, a place kept for completed connections, completed ones being skipped when choosing
 * whom to push out, and departures freeing places.
 */
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "ControleConexoes.h"

namespace {

// One step of a scenario: a connection arrives from an address (and what must come of it), or the
// n-th connection of the scenario (counted from 1 in arrival order) completes or leaves.
struct TPasso {
    // Only the fields that a kind of step uses are read; the others keep their defaults.
    enum Tipo { Chega, Conclui, Sai } tipo;
    const char* endereco = "";
    int indice = 0;      // Conclui / Sai: which arrival
    bool aceita = true;  // Chega: expected
    int despeja = 0;     // Chega: the arrival pushed out (0: none)
};

// The defaults describe a plain admission that pushes nobody out.
TPasso Chega(const char* endereco, bool aceita = true, int despeja = 0) {
    return {TPasso::Chega, endereco, 0, aceita, despeja};
}
TPasso Conclui(int indice) {
    return {TPasso::Conclui, "", indice};
}
TPasso Sai(int indice) {
    return {TPasso::Sai, "", indice};
}

struct TCaso {
    const char* nome;
    TLimitesConexoes limites;
    std::vector<TPasso> passos;
};

// Ids are kept per arrival, so later steps name a connection by its 1-based arrival number.
void Executar(const TCaso& caso) {
    TControleConexoes controle(caso.limites);
    std::vector<std::optional<TControleConexoes::Id>> ids;  // per arrival
    for (size_t p = 0; p < caso.passos.size(); ++p) {
        const TPasso& passo = caso.passos[p];
        SCOPED_TRACE(testing::Message() << caso.nome << ", passo " << p + 1);
        switch (passo.tipo) {
            case TPasso::Chega: {
                const auto d = controle.Chegar(QLatin1String(passo.endereco));
                EXPECT_EQ(d.aceita, passo.aceita);
                std::optional<TControleConexoes::Id> esperado;
                if (passo.despeja > 0) {
                    // despeja counts arrivals from 1, hence the index despeja - 1.
                    esperado = ids.at(size_t(passo.despeja - 1));
                }
                EXPECT_EQ(d.despejar, esperado);
                ids.push_back(d.aceita ? std::optional(d.id) : std::nullopt);
                // A pushed-out connection must already be unknown to the controller when Chegar
                // returns.
                if (d.despejar) {
                    EXPECT_FALSE(controle.Conhecida(*d.despejar));
                }
                break;
            }
            case TPasso::Conclui:
                controle.Concluir(*ids.at(size_t(passo.indice - 1)));
                break;
            case TPasso::Sai:
                controle.Sair(*ids.at(size_t(passo.indice - 1)));
                break;
        }
        // Checked after every kind of step, Conclui and Sai included, not only after arrivals.
        EXPECT_LE(controle.Total(), caso.limites.total);
        EXPECT_LE(controle.Incompletas(), caso.limites.incompletas);
    }
}

TEST(ControleConexoes, Tabela) {
    const TLimitesConexoes web{4, 2, 4, 0};     // small: 4 in all, 2 per address
    const TLimitesConexoes remoto{4, 0, 3, 2};  // 1 slot kept for complete ones, 2 incomplete per address
    // Traced for "nao conta duas vezes": arrival 3 pushes out 1, so Sai(1) must change nothing;
    // after "b" and "b", arrivals 2 to 5 fill all 4 places and "c" pushes out 2, which would not
    // happen if Sai(1) had freed a place a second time.
    const TCaso casos[] = {
        {"abaixo dos limites todas entram", web, {Chega("a"), Chega("b"), Chega("a"), Chega("c")}},
        {"endereco no limite empurra a propria incompleta mais antiga",
         web,
         {Chega("a"), Chega("b"), Chega("a"), Chega("a", true, 1)}},
        {"endereco no limite com todas concluidas recusa o novo",
         web,
         {Chega("a"), Chega("a"), Conclui(1), Conclui(2), Chega("a", false)}},
        {"endereco no limite pula as concluidas",
         web,
         {Chega("a"), Chega("a"), Conclui(1), Chega("a", true, 2)}},
        {"total no limite empurra a incompleta mais antiga de qualquer endereco",
         web,
         {Chega("a"), Chega("b"), Chega("c"), Chega("d"), Chega("e", true, 1)}},
        {"total no limite com todas concluidas recusa",
         web,
         {Chega("a"), Chega("b"), Chega("c"), Chega("d"), Conclui(1), Conclui(2), Conclui(3), Conclui(4),
          Chega("e", false)}},
        {"quem saiu libera a vaga", web, {Chega("a"), Chega("a"), Sai(1), Chega("a")}},
        {"quem ja foi empurrado e sai depois nao conta duas vezes",
         web,
         {Chega("a"), Chega("a"), Chega("a", true, 1), Sai(1), Chega("b"), Chega("b"), Chega("c", true, 2)}},
        {"incompletas por endereco empurram a propria mais antiga",
         remoto,
         {Chega("x"), Chega("x"), Chega("x", true, 1)}},
        {"concluidas do mesmo endereco nao contam como incompletas",
         remoto,
         {Chega("x"), Conclui(1), Chega("x"), Chega("x")}},
        {"vaga guardada para concluidas: incompletas em excesso empurram a mais antiga",
         remoto,
         {Chega("x"), Chega("y"), Chega("z"), Chega("w", true, 1)}},
        {"com a vaga guardada tomada por concluida o total ainda cabe",
         remoto,
         {Chega("x"), Conclui(1), Chega("y"), Chega("z"), Chega("w"), Chega("v", true, 2)}},
        {"todas concluidas e total cheio: recusa",
         remoto,
         {Chega("x"), Conclui(1), Chega("y"), Conclui(2), Chega("z"), Conclui(3), Chega("w"), Conclui(4),
          Chega("v", false)}},
    };
    for (const TCaso& caso : casos) {
        Executar(caso);
    }
}

// A flood from one address never takes more than its share: a thousand connections from "a" that
// never complete leave the others' connections alone, and the next newcomer of another address still
// gets in.
TEST(ControleConexoes, InundacaoDeUmEnderecoNaoTiraOsOutros) {
    // The flood from "a" keeps pushing out its own oldest incomplete connection once it holds 16,
    // so it stays at 16 and never reaches the completed "b".
    TControleConexoes controle({256, 16, 256, 0});
    const auto legitima = controle.Chegar("b");
    controle.Concluir(legitima.id);
    for (int i = 0; i < 1000; ++i) {
        const auto d = controle.Chegar("a");
        ASSERT_TRUE(d.aceita);
        ASSERT_NE(d.despejar, std::optional(legitima.id));
    }
    EXPECT_EQ(controle.DoEndereco("a"), 16);
    EXPECT_TRUE(controle.Conhecida(legitima.id));
    // With 17 of 256 places in use, a newcomer from another address still gets in.
    EXPECT_TRUE(controle.Chegar("c").aceita);
}

}  // namespace
