#include <QFile>
#include <gtest/gtest.h>

#include "BancosTeste.h"
#include "CacheBanco.h"
#include "ConexaoBanco.h"

namespace {

// The header's number is what the engine then gives the database: MON$PAGE_BUFFERS of a new connection.
TEST(CacheBanco, CabecalhoDefineOCacheDasConexoes) {
    TPastaTeste pasta;
    const TParametrosBanco banco = BancosTeste::CriarLeituras(pasta);
    EXPECT_EQ(CacheBanco::Paginas(banco), 0);  // the engine's default

    EXPECT_TRUE(CacheBanco::Ajustar(banco));
    EXPECT_EQ(CacheBanco::Paginas(banco), CacheBanco::kPaginasServico);
    EXPECT_FALSE(CacheBanco::Ajustar(banco));  // nothing to change: the header is not written again

    TConexaoBanco conexao("leituras", banco);
    const auto linhas = conexao.Consultar("select MON$PAGE_BUFFERS from MON$DATABASE");
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas.first().value(0).toInt(), CacheBanco::kPaginasServico);
    EXPECT_EQ(BancosTeste::ContarLinhas(conexao, "TEMPERATURA_UMIDADE"), 0);  // still a sound database
}

TEST(CacheBanco, ServidorNaoEhTocadoEArquivoAusenteEhErro) {
    TPastaTeste pasta;
    TParametrosBanco servidor = BancosTeste::Parametros(pasta, "Termometro.gdb");
    servidor.Caminho = "127.0.0.1:" + servidor.Caminho;
    EXPECT_FALSE(CacheBanco::Ajustar(servidor));

    const TParametrosBanco ausente = BancosTeste::Parametros(pasta, "nao-existe.gdb");
    try {
        CacheBanco::Ajustar(ausente);
        FAIL() << "sem erro para um arquivo ausente";
    } catch (const CacheBanco::Erro& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("nao-existe.gdb")) << e.what();
    }
    EXPECT_FALSE(QFile::exists(ausente.Caminho));
}

}  // namespace
