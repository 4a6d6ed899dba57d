/*
 * Tests TTransacaoMultipla, which runs statements on one or more TConexaoBanco objects under one
 * transaction and commits them together. The fixture keeps a configuration and a readings database
 * in one folder, adds a UTF-8 NOTA table, and Valor reads a CONFIGSISTEMA value outside the
 * transaction, so uncommitted writes stay invisible to it. The cases cover a commit across both
 * databases, rollback when a statement fails or Commit is never reached, a failed statement that
 * does not spoil the rest, parameter types and NULL, and how named parameters become question
 * marks.
 */
#include <QSqlRecord>
#include <gtest/gtest.h>

#include "BancosTeste.h"
#include "ConexaoBanco.h"
#include "TransacaoMultipla.h"

namespace {

// A configuration and a readings database side by side, as the service has them.
class TransacaoMultipla : public testing::Test {
  protected:
    // Members are built in declaration order, so pasta exists before either database is created in
    // it.
    TransacaoMultipla()
        : configuracao("config", BancosTeste::CriarConfiguracao(pasta)),
          leituras("leituras", BancosTeste::CriarLeituras(pasta)) {
        // A UTF8 column, so text outside ISO 8859-1 can still be written to the readings database.
        leituras.Executar("CREATE TABLE NOTA (TEXTO VARCHAR(100) CHARACTER SET UTF8)");
    }
    QString Valor(const QString& chave) {
        const auto linhas =
            configuracao.Consultar("select CDVALOR from CONFIGSISTEMA where DSCHAVE = :k", {{"k", chave}});
        // "<ausente>" marks a missing key; a stored value is decoded from its raw bytes as UTF-8.
        return linhas.isEmpty() ? QStringLiteral("<ausente>")
                                : QString::fromUtf8(linhas.first().value(0).toByteArray());
    }

    TPastaTeste pasta;
    TConexaoBanco configuracao;
    TConexaoBanco leituras;
    // UPDATE OR INSERT with MATCHING replaces the value of an existing key or adds the key, so one
    // statement serves both cases.
    const QString kGravar = QStringLiteral(
        "UPDATE OR INSERT INTO CONFIGSISTEMA (DSCHAVE, CDVALOR) VALUES (:k, :v) MATCHING (DSCHAVE)");
};

TEST_F(TransacaoMultipla, OsDoisBancosGravamJuntos) {
    TTransacaoMultipla t({&configuracao, &leituras});
    t.Executar(configuracao, kGravar, {{"k", "TEMPO"}, {"v", QString::fromUtf8("Câmara nº 2")}});
    t.Executar(leituras, "INSERT INTO NOTA (TEXTO) VALUES (:t)", {{"t", QString::fromUtf8("ação Ω")}});
    EXPECT_EQ(Valor("TEMPO"), "<ausente>");  // nothing is seen before the commit
    t.Commit();
    EXPECT_EQ(Valor("TEMPO"), QString::fromUtf8("Câmara nº 2"));
    EXPECT_EQ(leituras.Consultar("select TEXTO from NOTA").first().value(0).toString(),
              QString::fromUtf8("ação Ω"));
}

// A change in one database whose partner fails in the other is never committed: both or neither.
TEST_F(TransacaoMultipla, FalhaNoOutroBancoDesfazTudo) {
    // The second statement throws before Commit; the exception leaves the block and destroying t
    // undoes the change already made in the configuration database.
    EXPECT_THROW(
        {
            TTransacaoMultipla t({&configuracao, &leituras});
            t.Executar(configuracao, kGravar, {{"k", "TEMPO"}, {"v", "5"}});
            t.Executar(leituras, "INSERT INTO TABELA_QUE_NAO_EXISTE (X) VALUES (:x)", {{"x", 1}});
            t.Commit();
        },
        TConexaoBanco::Erro);
    EXPECT_EQ(Valor("TEMPO"), "<ausente>");
    EXPECT_EQ(BancosTeste::ContarLinhas(leituras, "NOTA"), 0);
}

// A text the ISO 8859-1 column cannot hold fails alone; the transaction goes on and the rest commits.
TEST_F(TransacaoMultipla, ComandoQueFalhaNaoEstragaATransacao) {
    TTransacaoMultipla t({&configuracao, &leituras});
    // Ω has no ISO 8859-1 code, so this statement throws.
    EXPECT_THROW(t.Executar(configuracao, kGravar, {{"k", "NOME"}, {"v", QString::fromUtf8("Ωmega")}}),
                 TConexaoBanco::Erro);
    t.Executar(configuracao, kGravar, {{"k", "TEMPO"}, {"v", "3"}});
    t.Commit();
    EXPECT_EQ(Valor("NOME"), "<ausente>");
    EXPECT_EQ(Valor("TEMPO"), "3");
}

TEST_F(TransacaoMultipla, TextoLongoComAcentosNumBlob) {
    const QString longo = QString::fromUtf8("ção;").repeated(8000);  // 32 000 characters, 56 000 UTF-8 bytes
    TTransacaoMultipla t({&configuracao});
    t.Executar(configuracao, kGravar, {{"k", "MENSAGEMEMAIL"}, {"v", longo}});
    t.Commit();
    // Valor decodes the raw bytes as UTF-8, so every accented character must survive across the
    // whole length.
    EXPECT_EQ(Valor("MENSAGEMEMAIL"), longo);
}

TEST_F(TransacaoMultipla, TiposDeParametroENulo) {
    leituras.Executar(
        "CREATE TABLE TIPOS (I BIGINT, D DOUBLE PRECISION, N NUMERIC(15,2), M TIMESTAMP, T VARCHAR(5))");
    const QDateTime momento(QDate(2024, 3, 10), QTime(10, 0, 7));
    TTransacaoMultipla t({&leituras});
    // 1 << 40 is 1099511627776; the null QVariant binds SQL NULL.
    t.Executar(leituras, "INSERT INTO TIPOS VALUES (:i, :d, :n, :m, :t)",
               {{"i", qint64(1) << 40}, {"d", 23.45}, {"n", 8.125}, {"m", momento}, {"t", QVariant()}});
    // ConsultarLinha sees the uncommitted row inside the transaction and returns each column as
    // text, with NULL as an empty string.
    EXPECT_EQ(t.ConsultarLinha(leituras, "SELECT I, M, T FROM TIPOS"),
              (QStringList{"1099511627776", "10-MAR-2024 10:00:07.0000", ""}));
    t.Commit();
    const QSqlRecord r = leituras.Consultar("select I, D, N, M, T from TIPOS").first();
    EXPECT_EQ(r.value(0).toLongLong(), qint64(1) << 40);
    EXPECT_DOUBLE_EQ(r.value(1).toDouble(), 23.45);
    // NUMERIC(15,2) keeps two decimals, so 8.125 is stored as 8.13.
    EXPECT_DOUBLE_EQ(r.value(2).toDouble(), 8.13);
    EXPECT_EQ(r.value(3).toDateTime(), momento);
    EXPECT_TRUE(r.value(4).isNull());
}

TEST_F(TransacaoMultipla, SemCommitNadaFica) {
    {
        TTransacaoMultipla t({&configuracao, &leituras});
        t.Executar(leituras, "INSERT INTO NOTA (TEXTO) VALUES (:t)", {{"t", "x"}});
    }
    EXPECT_EQ(BancosTeste::ContarLinhas(leituras, "NOTA"), 0);
}

// MarcarParametros replaces each :name outside quotes with ? and records the names in order, one
// entry per occurrence, so a repeated :x yields two. Quoted text such as ':x' or '10:00' is left
// as it is.
TEST(TransacaoMultiplaParametros, NomesViramInterrogacoesForaDeAspas) {
    struct TCaso {
        const char* sql;
        const char* esperado;
        QStringList nomes;
    } casos[] = {
        {"UPDATE T SET A = :a WHERE B = :B_2", "UPDATE T SET A = ? WHERE B = ?", {"a", "B_2"}},
        {"SELECT ':x' FROM T WHERE A = :x", "SELECT ':x' FROM T WHERE A = ?", {"x"}},
        {"SELECT A FROM T WHERE A = :x OR B = :x", "SELECT A FROM T WHERE A = ? OR B = ?", {"x", "x"}},
        {"SELECT CAST(A AS TIME) FROM T WHERE C = 1", "SELECT CAST(A AS TIME) FROM T WHERE C = 1", {}},
        {"SELECT '10:00' FROM T", "SELECT '10:00' FROM T", {}},
    };
    for (const TCaso& c : casos) {
        QStringList nomes;
        EXPECT_EQ(TTransacaoMultipla::MarcarParametros(QString::fromLatin1(c.sql), &nomes), c.esperado)
            << c.sql;
        EXPECT_EQ(nomes, c.nomes) << c.sql;
    }
}

TEST_F(TransacaoMultipla, ParametroSemValorEhErro) {
    TTransacaoMultipla t({&leituras});
    // A named parameter with no bound value makes Executar throw.
    EXPECT_THROW(t.Executar(leituras, "INSERT INTO NOTA (TEXTO) VALUES (:t)", {}), TConexaoBanco::Erro);
}

}  // namespace
