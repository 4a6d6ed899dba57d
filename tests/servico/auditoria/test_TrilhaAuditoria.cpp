/*
 * Tests the audit trail on both test databases after the service's schema upgrade. Rows are
 * written through TTrilhaAuditoria and checked back through TVerificacaoTrilha. The trail's clock
 * is a lambda returning the fixture's agora, so a test moves time by changing that field. Changes
 * and their trail rows go through one multi-connection transaction that either stores both or
 * neither. Readings written straight to the table stand in for edits made outside the service.
 */
#include <memory>
#include <stdexcept>

#include <QThread>
#include <gtest/gtest.h>

#include "BancosTeste.h"
#include "CadeiaHash.h"
#include "ConexaoBanco.h"
#include "EsquemaBanco.h"
#include "TransacaoMultipla.h"
#include "TrilhaAuditoria.h"
#include "UntConfigIni.h"
#include "VerificacaoTrilha.h"

namespace {

const QString kLeitura = QStringLiteral(
    "INSERT INTO TEMPERATURA_UMIDADE (DTGRAVACAO, TERMOMETRO, TEMPERATURA, UMIDADE) VALUES (:D, :T, :V, :U)");

// Both databases as the service has them after its schema upgrade, and a trail writer whose clock the
// test sets.
class TrilhaAuditoria : public testing::Test {
  protected:
    // Members are built in declaration order, so pasta exists before the connections that take its
    // path. The log path and type are set before the schema upgrades, which receive the log.
    TrilhaAuditoria()
        : configuracao("config", BancosTeste::CriarConfiguracao(pasta)),
          leituras("leituras", BancosTeste::CriarLeituras(pasta)),
          trilha(leituras, [this] { return agora; }) {
        log.SetarCaminhoArquivo(pasta.Caminho());
        log.SetTipoArquivoLog(1);
        TEsquemaBanco(configuracao, log).AtualizarBancoConfiguracao();
        TEsquemaBanco(leituras, log).AtualizarBancoLeituras();
    }
    void Leitura(const QDateTime& m, const QString& sensor, double t) {
        // Writes a reading with no trail row and no batch, just as a change made outside the
        // service would.
        leituras.Executar(kLeitura, {{"D", m}, {"T", sensor}, {"V", t}, {"U", 60.0}});
    }
    // A recording moment as the recorder writes it: the rows and their batch row in one transaction.
    void Lote(const QDateTime& m, const QList<CadeiaHash::TLeitura>& linhas) {
        // The batch row carries the reading count and digest of exactly the rows inserted in the
        // same transaction.
        CadeiaHash::TDigestoLeituras d;
        d.AdicionarMomento(linhas);
        TRegistroTrilha r;
        r.momento = m;
        r.tipo = TipoTrilha::kLeituras;
        r.objeto = TipoTrilha::kLote;
        r.novo = CadeiaHash::TextoLote(d.Quantidade(), d.Hex());
        trilha.Registrar({r}, [&](TTransacaoMultipla& t) {
            for (const CadeiaHash::TLeitura& l : linhas) {
                t.Executar(leituras, kLeitura,
                           {{"D", l.momento}, {"T", l.termometro}, {"V", l.temperatura}, {"U", l.umidade}});
            }
        });
    }
    TRegistroTrilha Mudanca(const QString& objeto, const QString& anterior, const QString& novo) {
        // Id and moment are left empty; Registrar fills them in, as the first test shows with id 2
        // and the clock's time.
        return {0,      {},       "ana", "pc-ana", "127.0.0.1 (local)", TipoTrilha::kConfiguracao,
                objeto, anterior, novo};
    }
    QString Chave(const QString& chave) {
        const auto l =
            configuracao.Consultar("select CDVALOR from CONFIGSISTEMA where DSCHAVE = :k", {{"k", chave}});
        // An absent key reads back as an empty string.
        return l.isEmpty() ? QString() : QString::fromUtf8(l.first().value(0).toByteArray());
    }

    TPastaTeste pasta;
    TConfigIni log;
    TConexaoBanco configuracao;
    TConexaoBanco leituras;
    QDateTime agora{QDate(2024, 3, 10), QTime(10, 0, 0)};
    TTrilhaAuditoria trilha;
};

TEST_F(TrilhaAuditoria, SelaAsLeiturasAntigasUmaVezEGravaComAMudanca) {
    Leitura(QDateTime(QDate(2024, 3, 9), QTime(8, 0)), "1", 4.5);
    Leitura(QDateTime(QDate(2024, 3, 9), QTime(8, 0)), "2", 5.5);
    // The seal covers the two existing readings and returns their count. A second seal returns -1
    // and adds no row.
    EXPECT_EQ(trilha.SelarLeiturasAnteriores({"arvalis", "servidor", "serviço"}), 2);
    EXPECT_EQ(trilha.SelarLeiturasAnteriores({"arvalis", "servidor", "serviço"}), -1);

    agora = agora.addSecs(65);
    const QList<TRegistroTrilha> gravados =
        trilha.Registrar({Mudanca("TEMPO", "2", "5")},
                         [&](TTransacaoMultipla& t) {
                             t.Executar(configuracao,
                                        "UPDATE OR INSERT INTO CONFIGSISTEMA (DSCHAVE, CDVALOR) VALUES "
                                        "('TEMPO', '5') MATCHING (DSCHAVE)");
                         },
                         {&configuracao});
    ASSERT_EQ(gravados.size(), 1);
    // The seal is row 1, so the change becomes row 2 with the moment taken from the clock.
    EXPECT_EQ(gravados[0].id, 2);
    EXPECT_EQ(gravados[0].momento, agora);
    EXPECT_EQ(Chave("TEMPO"), "5");

    const TEstadoTrilha estado = TVerificacaoTrilha(leituras).Verificar(std::nullopt, std::nullopt);
    EXPECT_TRUE(estado.integra) << estado.problemas.value(0).motivo.toStdString();
    EXPECT_EQ(estado.registros, 2);
    EXPECT_EQ(estado.leituras, 2);
    // Listar returns the seal and the change, with the change second.
    const QList<TRegistroTrilha> lidos = TVerificacaoTrilha(leituras).Listar(agora.date(), agora.date());
    ASSERT_EQ(lidos.size(), 2);
    EXPECT_EQ(lidos[1].usuario, "ana");
    EXPECT_EQ(lidos[1].anterior, "2");
    EXPECT_EQ(lidos[1].hash, gravados[0].hash);
}

// A change that fails leaves neither itself nor a row of the trail.
TEST_F(TrilhaAuditoria, MudancaQueFalhaNaoDeixaRegistro) {
    EXPECT_THROW(trilha.Registrar({Mudanca("TEMPO", "2", "5")},
                                  [&](TTransacaoMultipla& t) {
                                      t.Executar(
                                          configuracao,
                                          "UPDATE OR INSERT INTO CONFIGSISTEMA (DSCHAVE, CDVALOR) VALUES "
                                          "('TEMPO', '5') MATCHING (DSCHAVE)");
                                      // The throw after the update must roll back both the
                                      // configuration write and the trail row.
                                      throw std::runtime_error("o segundo passo falhou");
                                  },
                                  {&configuracao}),
                 std::runtime_error);
    EXPECT_EQ(BancosTeste::ContarLinhas(leituras, "TRILHAAUDITORIA"), 0);
    EXPECT_EQ(Chave("TEMPO"), "");
}

// A reading changed, or added, behind the service's back (as with isql) is found and named by its batch.
TEST_F(TrilhaAuditoria, LeituraMexidaPorForaQuebraOElo) {
    trilha.SelarLeiturasAnteriores({});
    const QDateTime m1(QDate(2024, 3, 11), QTime(10, 2));  // the day after the seal
    const QDateTime m2(QDate(2024, 3, 11), QTime(10, 4));
    Lote(m1, {{m1, "1", 4.5, 60}, {m1, "2", 5.5, 61}});
    Lote(m2, {{m2, "1", 4.6, 60}, {m2, "2", 5.4, 61}});
    TVerificacaoTrilha verificacao(leituras);
    ASSERT_TRUE(verificacao.Verificar(std::nullopt, std::nullopt).integra);

    leituras.Executar(
        "UPDATE TEMPERATURA_UMIDADE SET TEMPERATURA = 3.0 WHERE TERMOMETRO = '2' AND DTGRAVACAO = :D",
        {{"D", m2}});
    // A reading dated 2018 falls before the seal, so it is not among the readings the seal
    // covered.
    Leitura(QDateTime(QDate(2018, 6, 1), QTime(9, 0)), "1", 4.0);
    const TEstadoTrilha estado = verificacao.Verificar(std::nullopt, std::nullopt);
    ASSERT_FALSE(estado.integra);
    ASSERT_EQ(estado.problemas.size(), 2);
    EXPECT_EQ(estado.problemas[0].elo, 1);  // the 2018 reading: not among those sealed
    EXPECT_TRUE(estado.problemas[0].motivo.contains("anteriores ao início da trilha"));
    // Rows are the seal (1), the m1 batch (2) and the m2 batch (3); the edited sensor 2 reading
    // breaks row 3. The reason names the batch moment as dd/MM/yyyy hh:mm:ss.
    EXPECT_EQ(estado.problemas[1].elo, 3);
    EXPECT_EQ(estado.problemas[1].momento, m2);
    EXPECT_TRUE(estado.problemas[1].motivo.contains("11/03/2024 10:04:00"));

    // A check of the day only does not read back to the seal, and still finds the changed batch.
    const TEstadoTrilha doDia = verificacao.Verificar(m2.date(), m2.date());
    ASSERT_EQ(doDia.problemas.size(), 1);
    EXPECT_EQ(doDia.problemas[0].elo, 3);
    EXPECT_EQ(verificacao.Listar(m2.date(), m2.date()).size(), 0);  // batches are left out of the listing
    // Passing true includes batch rows: both batches fall on 11/03/2024.
    EXPECT_EQ(verificacao.Listar(m2.date(), m2.date(), true).size(), 2);
}

// Appends from several threads at once make one chain.
TEST_F(TrilhaAuditoria, ThreadsSimultaneasNaoBifurcamACadeia) {
    std::vector<std::unique_ptr<QThread>> threads;
    // Three threads each append 15 changes on the same trail, 45 rows in all. An intact chain
    // means no two rows claimed the same predecessor.
    for (int n = 0; n < 3; ++n) {
        threads.emplace_back(QThread::create([this, n] {
            for (int i = 0; i < 15; ++i) {
                trilha.Registrar(
                    {Mudanca(QStringLiteral("CHAVE%1").arg(n), QString::number(i), QString::number(i + 1))});
            }
        }));
        threads.back()->start();
    }
    for (auto& t : threads) {
        // Each thread gets up to 120000 ms to finish.
        ASSERT_TRUE(t->wait(120000));
    }
    const TEstadoTrilha estado = TVerificacaoTrilha(leituras).Verificar(std::nullopt, std::nullopt);
    EXPECT_EQ(estado.registros, 45);
    EXPECT_TRUE(estado.integra) << estado.problemas.value(0).motivo.toStdString();
}

}  // namespace
