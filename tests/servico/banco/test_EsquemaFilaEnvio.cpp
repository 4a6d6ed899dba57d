/*
 * Upgrades a readings database laid out as before the send queue existed and checks that FILAENVIO
 * appears with all its columns and that earlier readings survive. A second upgrade must neither
 * recreate the table nor change its format version, so rows already waiting in the queue are kept.
 */
#include <QDateTime>
#include <gtest/gtest.h>

#include "BancosTeste.h"
#include "ConexaoBanco.h"
#include "EsquemaBanco.h"
#include "UntConfigIni.h"

namespace {

TEST(EsquemaFilaEnvio, BancoDeLeiturasAntigoGanhaAFilaUmaVezEGuardaOQueTinha) {
    TPastaTeste pasta;
    TConfigIni log;
    log.SetarCaminhoArquivo(pasta.Caminho());
    log.SetTipoArquivoLog(1);
    // The readings database as installations had it before the waiting queue existed.
    TConexaoBanco banco(
        "leituras",
        BancosTeste::Criar(
            pasta, "Termometro.gdb",
            {"CREATE TABLE TEMPERATURA_UMIDADE (DTGRAVACAO TIMESTAMP, TERMOMETRO VARCHAR(2), "
             "TEMPERATURA DOUBLE PRECISION, UMIDADE DOUBLE PRECISION)",
             "CREATE TABLE EVENTO (DTGRAVACAO TIMESTAMP NOT NULL, TERMOMETRO VARCHAR(2) NOT NULL, "
             "TPEVENTO SMALLINT NOT NULL, EMAILPARA VARCHAR(255) NOT NULL, DSEVENTO "
             "VARCHAR(1000))"}));
    banco.Executar(
        "INSERT INTO TEMPERATURA_UMIDADE (DTGRAVACAO, TERMOMETRO, TEMPERATURA, UMIDADE) "
        "VALUES (:D, '1', 4.5, 80)",
        {{"D", QDateTime(QDate(2024, 1, 2), QTime(3, 4))}});
    TEsquemaBanco esquema(banco, log);
    // The old layout must lack the queue, or the checks after the upgrade would prove nothing.
    ASSERT_FALSE(esquema.TabelaExiste("FILAENVIO"));

    esquema.AtualizarBancoLeituras();
    EXPECT_TRUE(esquema.TabelaExiste("FILAENVIO"));
    for (const char* campo : {"ID", "TIPO", "REMETENTE", "DESTINATARIO", "PARA", "ASSUNTO", "CORPO",
                              "DTPRIMEIRA", "FALHAS", "DTPROXIMA"}) {
        EXPECT_TRUE(esquema.CampoExiste("FILAENVIO", campo)) << campo;
    }
    EXPECT_EQ(BancosTeste::ContarLinhas(banco, "TEMPERATURA_UMIDADE"), 1);
    // A queued row that a recreated table would lose.
    banco.Executar("INSERT INTO FILAENVIO (ID, TIPO) VALUES ('{x}', 'E')");

    // A later start finds the table and keeps what waits in it.
    const int formato = BancosTeste::VersaoFormato(banco, "FILAENVIO");
    esquema.AtualizarBancoLeituras();
    EXPECT_EQ(BancosTeste::ContarLinhas(banco, "FILAENVIO"), 1);
    EXPECT_EQ(BancosTeste::VersaoFormato(banco, "FILAENVIO"), formato);
}

}  // namespace
