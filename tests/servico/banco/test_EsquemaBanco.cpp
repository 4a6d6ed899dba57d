/*
 * Runs TEsquemaBanco's upgrades against databases laid out the way older installations had them
 * and checks what each upgrade adds, empties and keeps. The fixture sends the log to the test
 * folder as LOGSERVER.txt, so the number of "Criando índice" lines tells how many indexes an
 * upgrade had to create. Running an upgrade a second time must leave a table's format version
 * unchanged, which shows that the second run altered nothing.
 */
#include <QDateTime>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include "BancosTeste.h"
#include "ConexaoBanco.h"
#include "EsquemaBanco.h"
#include "UntConfigIni.h"

namespace {

class EsquemaLeituras : public testing::Test {
  protected:
    // Points the log at the test folder so LinhasDeIndice can read it back.
    void SetUp() override {
        log.SetarCaminhoArquivo(pasta.Caminho());
        log.SetTipoArquivoLog(1);
    }
    // Counts log lines announcing an index creation; zero when none were written.
    int LinhasDeIndice() const {
        return pasta.LerLinhas("LOGSERVER.txt").filter(QStringLiteral("Criando índice")).size();
    }

    TPastaTeste pasta;
    TConfigIni log;
};

TEST_F(EsquemaLeituras, EventoAntigoGanhaEmailParaEPerdeAChave) {
    // The readings database of an older installation: EVENTO keyed by moment, sensor and kind.
    TConexaoBanco banco(
        "leituras", BancosTeste::Criar(pasta, "Termometro.gdb",
                                       {"CREATE TABLE TEMPERATURA_UMIDADE (DTGRAVACAO TIMESTAMP, TERMOMETRO "
                                        "VARCHAR(2), TEMPERATURA DOUBLE PRECISION, UMIDADE DOUBLE PRECISION)",
                                        "CREATE TABLE EVENTO (DTGRAVACAO TIMESTAMP NOT NULL, TERMOMETRO "
                                        "VARCHAR(2) NOT NULL, TPEVENTO SMALLINT NOT NULL, DSEVENTO "
                                        "VARCHAR(1000), CONSTRAINT PKEVENTO PRIMARY KEY (DTGRAVACAO, "
                                        "TERMOMETRO, TPEVENTO))"}));
    TEsquemaBanco esquema(banco, log);
    esquema.AtualizarBancoLeituras();

    EXPECT_TRUE(esquema.CampoExiste("EVENTO", "EMAILPARA"));
    EXPECT_TRUE(esquema.TabelaExiste("TEMP_UMIDADEGRID"));
    EXPECT_TRUE(esquema.IndiceExiste("IDX_EVENTO_DTGRAVACAO"));
    EXPECT_TRUE(esquema.IndiceExiste("IDX_TEMPERATURA_UMIDADE_TD"));
    EXPECT_TRUE(esquema.IndiceExiste("IDX_TEMPERATURA_UMIDADE_DT"));  // the audit trail's checks
    EXPECT_TRUE(esquema.TabelaExiste("TRILHAAUDITORIA"));
    EXPECT_TRUE(esquema.TabelaExiste("ALARMEABERTO"));
    // The old file had no indexes, so all three checked above were created by this upgrade.
    EXPECT_EQ(LinhasDeIndice(), 3);

    // Several events of one moment, sensor and kind can now be stored.
    const QDateTime momento(QDate(2019, 11, 5), QTime(10, 0));
    // The two rows differ only in EMAILPARA; under the old primary key on moment, sensor and kind
    // the second insert would be a duplicate.
    for (const char* para : {"a@b", "c@d"}) {
        banco.Executar(
            "INSERT INTO EVENTO (DTGRAVACAO,TERMOMETRO, TPEVENTO, DSEVENTO, EMAILPARA)\n"
            "VALUES (:DTGRAVACAO,:TERMOMETRO, :TPEVENTO, :DSEVENTO, :EMAILPARA)",
            {{"DTGRAVACAO", momento},
             {"TERMOMETRO", "1"},
             {"TPEVENTO", 1},
             {"DSEVENTO", "x"},
             {"EMAILPARA", para}});
    }
    EXPECT_EQ(BancosTeste::ContarLinhas(banco, "EVENTO"), 2);

    // A second upgrade changes nothing and logs nothing.
    const int formato = BancosTeste::VersaoFormato(banco, "EVENTO");
    esquema.AtualizarBancoLeituras();
    // An unchanged format version means the second upgrade altered no column of EVENTO.
    EXPECT_EQ(BancosTeste::VersaoFormato(banco, "EVENTO"), formato);
    EXPECT_EQ(LinhasDeIndice(), 3);
}

TEST_F(EsquemaLeituras, GradeFicaVaziaACadaAtualizacao) {
    TConexaoBanco banco("leituras", BancosTeste::CriarLeituras(pasta));
    TEsquemaBanco esquema(banco, log);
    esquema.AtualizarBancoLeituras();
    EXPECT_EQ(LinhasDeIndice(), 0);  // the install step made the indexes
    banco.Executar("INSERT INTO TEMP_UMIDADEGRID (Termometro, Temperatura) VALUES (:t, :v)",
                   {{"t", "1"}, {"v", "20"}});
    // The second upgrade empties the grid table, so its rows never outlive an upgrade.
    esquema.AtualizarBancoLeituras();
    EXPECT_EQ(BancosTeste::ContarLinhas(banco, "TEMP_UMIDADEGRID"), 0);
}

// A configuration database holding only LISTASMS: the upgrade adds NRDDD, keeps the existing row
// and creates no other table.
TEST_F(EsquemaLeituras, ListaSmsSemDddGanhaSoAColuna) {
    TConexaoBanco banco(
        "config", BancosTeste::Criar(pasta, "config.gdb",
                                     {"CREATE TABLE LISTASMS (CONTA VARCHAR(255), TELEFONE1 VARCHAR(255))"}));
    banco.Executar("INSERT INTO LISTASMS (CONTA, TELEFONE1) VALUES (:c, :t)", {{"c", "Ana"}, {"t", "9999"}});
    TEsquemaBanco esquema(banco, log);
    esquema.AtualizarBancoConfiguracao();  // no SENSOR table: nothing to do there
    EXPECT_TRUE(esquema.CampoExiste("LISTASMS", "NRDDD"));
    EXPECT_FALSE(esquema.TabelaExiste("SENSOR"));
    EXPECT_EQ(BancosTeste::ContarLinhas(banco, "LISTASMS"), 1);
}

// Recipients of an older installation become level 1, and a later account without a level too.
TEST_F(EsquemaLeituras, DestinatariosExistentesFicamNoNivelUm) {
    TConexaoBanco banco("config", BancosTeste::CriarConfiguracao(pasta));
    // This row is inserted before NIVEL exists, so the upgrade must give it a level.
    banco.Executar("INSERT INTO LISTAEMAIL (CONTA, PARA) VALUES ('Ana', 'ana@x.com')");
    TEsquemaBanco esquema(banco, log);
    esquema.AtualizarBancoConfiguracao();
    // These rows are inserted after the upgrade without NIVEL, so the expected 1 comes from the
    // column itself.
    banco.Executar("INSERT INTO LISTAEMAIL (CONTA, PARA) VALUES ('Bia', 'bia@x.com')");
    banco.Executar("INSERT INTO LISTASMS (CONTA, TELEFONE1) VALUES ('Caio', '9999')");
    for (const char* tabela : {"LISTAEMAIL", "LISTASMS"}) {
        for (const QSqlRecord& r : banco.Consultar(QStringLiteral("SELECT NIVEL FROM %1").arg(tabela))) {
            EXPECT_EQ(r.value(0).toInt(), 1) << tabela;
        }
    }
    const int formato = BancosTeste::VersaoFormato(banco, "LISTAEMAIL");
    esquema.AtualizarBancoConfiguracao();
    // The second run leaves LISTAEMAIL's format version as it was.
    EXPECT_EQ(BancosTeste::VersaoFormato(banco, "LISTAEMAIL"), formato);
}

}  // namespace
