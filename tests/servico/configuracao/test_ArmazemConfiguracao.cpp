/*
 * Tests TArmazemConfiguracao, which holds CONFIGSISTEMA key/value rows in the database table and
 * also in an in-memory copy that Linhas and the read methods serve. Each test gets a fresh folder
 * and configuration database from the fixture. Abrir loads the copy from the table, and each write
 * updates both the table and the copy. A second store opened on the same connection shows what the
 * table itself holds. The cases cover key order, exact-match lookup, cutting of long values,
 * clearing, and readers racing writers.
 */
#include <atomic>
#include <memory>
#include <vector>

#include <QThread>
#include <gtest/gtest.h>

#include "ArmazemConfiguracao.h"
#include "BancosTeste.h"

namespace {

// Members are built in declaration order: the folder first, then a connection to a database
// created inside it, then the store over that connection.
class ArmazemConfiguracao : public testing::Test {
  protected:
    TPastaTeste pasta;
    TConexaoBanco banco{"config", BancosTeste::CriarConfiguracao(pasta)};
    TArmazemConfiguracao armazem{banco};
};

// B is inserted before A, yet Linhas lists A, B, C: loaded keys come back in key order, the new
// key C is appended, and rewriting A keeps its place.
TEST_F(ArmazemConfiguracao, GravaNaTabelaENaCopiaNovasChavesNoFim) {
    banco.Executar("INSERT INTO CONFIGSISTEMA (DSCHAVE, CDVALOR) VALUES (:K, :V)", {{"K", "B"}, {"V", "2"}});
    banco.Executar("INSERT INTO CONFIGSISTEMA (DSCHAVE, CDVALOR) VALUES (:K, :V)", {{"K", "A"}, {"V", "1"}});
    armazem.Abrir();
    armazem.GravarArquivoConfiguracaoStringBD("C", QStringLiteral("NÃO"));
    armazem.GravarArquivoConfiguracaoStringBD("A", "10");

    using Par = QPair<QString, QString>;
    EXPECT_EQ(armazem.Linhas(), (QList<Par>{{"A", "10"}, {"B", "2"}, {"C", QStringLiteral("NÃO")}}));
    EXPECT_EQ(armazem.LerArquivoConfiguracaoStringBD("X"), "");
    EXPECT_FALSE(armazem.Contem("X"));
    EXPECT_FALSE(armazem.Contem("a"));  // keys match exactly

    // What another reader of the table sees: the same values, Latin-1 letters intact.
    TArmazemConfiguracao outro(banco);
    outro.Abrir();
    EXPECT_EQ(outro.Linhas(), (QList<Par>{{"A", "10"}, {"B", "2"}, {"C", QStringLiteral("NÃO")}}));
}

// The write happens before Abrir, so the 40000-character value comes back through the load, which
// yields 32000 characters.
TEST_F(ArmazemConfiguracao, ValorLongoEhCortadoNaLeitura) {
    armazem.GravarArquivoConfiguracaoStringBD("MENSAGEMEMAIL", QString(40000, 'x'));
    armazem.Abrir();
    EXPECT_EQ(armazem.LerArquivoConfiguracaoStringBD("MENSAGEMEMAIL").size(), 32000);
}

TEST_F(ArmazemConfiguracao, ApagarEsvaziaTabelaECopia) {
    armazem.GravarArquivoConfiguracaoStringBD("A", "1");
    armazem.ApagarConfigSistema();
    EXPECT_TRUE(armazem.Linhas().isEmpty());
    EXPECT_EQ(BancosTeste::ContarLinhas(banco, "CONFIGSISTEMA"), 0);
    armazem.GravarArquivoConfiguracaoStringBD("A", "2");  // an insert again, not an update of nothing
    EXPECT_EQ(BancosTeste::ContarLinhas(banco, "CONFIGSISTEMA"), 1);
}

// Two writers make 15 writes each and two readers make 2000 reads each, so leituras must reach
// 4000. Any read equal to neither a nor b counts as torn.
TEST_F(ArmazemConfiguracao, LeiturasConcorrentesVeemValoresInteiros) {
    // Writers switch between two long values; readers must only ever see one of them.
    const QString a(3000, 'a');
    const QString b(3000, 'b');
    armazem.GravarArquivoConfiguracaoStringBD("MENSAGEMEMAIL", a);
    std::atomic<int> rasgados{0};
    std::atomic<int> leituras{0};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 2; ++t) {
        // (i + t) % 2 puts the writers out of phase: thread 0 writes b, a, b… and thread 1 writes
        // a, b, a…, so both values are written at the same time.
        threads.emplace_back(QThread::create([&, t] {
            for (int i = 0; i < 15; ++i) {
                armazem.GravarArquivoConfiguracaoStringBD("MENSAGEMEMAIL", (i + t) % 2 ? a : b);
            }
        }));
    }
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back(QThread::create([&] {
            for (int i = 0; i < 2000; ++i) {
                const QString v = armazem.LerArquivoConfiguracaoStringBD("MENSAGEMEMAIL");
                if (v != a && v != b) {
                    ++rasgados;
                }
                ++leituras;
            }
        }));
    }
    for (auto& t : threads) {
        t->start();
    }
    for (auto& t : threads) {
        // Each thread gets up to 120000 ms to finish.
        ASSERT_TRUE(t->wait(120000));
    }
    EXPECT_EQ(leituras.load(), 4000);
    EXPECT_EQ(rasgados.load(), 0);
    // After the threads finish, a fresh store loaded from the table must hold the same final value
    // as the shared store's copy.
    TArmazemConfiguracao outro(banco);
    outro.Abrir();
    EXPECT_EQ(outro.LerArquivoConfiguracaoStringBD("MENSAGEMEMAIL"),
              armazem.LerArquivoConfiguracaoStringBD("MENSAGEMEMAIL"));  // table and copy agree
}

}  // namespace
