#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "BancosTeste.h"
#include "ConexaoBanco.h"
#include "CriadorBancos.h"
#include "EsquemaBanco.h"
#include "UntConfigIni.h"

namespace {

TEST(CriadorBancos, CriaAsTabelasEOsIndicesDosDoisBancos) {
    TPastaTeste pasta;
    TConfigIni log;
    TConexaoBanco configuracao("config", BancosTeste::CriarConfiguracao(pasta));
    TConexaoBanco leituras("leituras", BancosTeste::CriarLeituras(pasta));

    TEsquemaBanco esquemaConfiguracao(configuracao, log);
    for (const char* tabela : {"SENSOR", "CONFIGSISTEMA", "LISTAEMAIL"}) {
        EXPECT_TRUE(esquemaConfiguracao.TabelaExiste(tabela)) << tabela;
    }
    EXPECT_TRUE(esquemaConfiguracao.CampoExiste("SENSOR", "STATUS"));
    TEsquemaBanco esquemaLeituras(leituras, log);
    EXPECT_TRUE(esquemaLeituras.TabelaExiste("TEMPERATURA_UMIDADE"));
    EXPECT_TRUE(esquemaLeituras.TabelaExiste("EVENTO"));
    EXPECT_TRUE(esquemaLeituras.IndiceExiste("IDX_TEMPERATURA_UMIDADE_TD"));
    EXPECT_TRUE(esquemaLeituras.IndiceExiste("IDX_EVENTO_DTGRAVACAO"));

    // ISO8859_1 keeps the Portuguese letters of the values.
    configuracao.Executar("INSERT INTO CONFIGSISTEMA (DSCHAVE, CDVALOR) VALUES (:K, :V)",
                          {{"K", "NOTIFICAREMAIL"}, {"V", QStringLiteral("NÃO ç ÿ")}});
    const auto linhas = configuracao.Consultar("select CDVALOR from CONFIGSISTEMA");
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(QString::fromUtf8(linhas.first().value(0).toByteArray()), QStringLiteral("NÃO ç ÿ"));
}

TEST(CriadorBancos, ArquivoExistenteNaoEhTocado) {
    TPastaTeste pasta;
    const QByteArray conteudo = "não é um banco Firebird";
    pasta.Gravar("config.gdb", conteudo);
    const auto resultado = CriadorBancos::CriarSeAusente(BancosTeste::Parametros(pasta, "config.gdb"),
                                                         CriadorBancos::TabelasConfiguracao());
    EXPECT_EQ(resultado, CriadorBancos::Resultado::JaExistia);
    EXPECT_EQ(pasta.LerBytes("config.gdb"), conteudo);
}

TEST(CriadorBancos, TabelaQueFalhaNaoDeixaArquivoPelaMetade) {
    TPastaTeste pasta;
    const TParametrosBanco banco = BancosTeste::Parametros(pasta, "config.gdb");
    try {
        CriadorBancos::CriarSeAusente(banco, {"CREATE TABLE A (X INTEGER)", "CREATE TABLE A (X INTEGER)"});
        FAIL() << "a segunda tabela A deveria falhar";
    } catch (const CriadorBancos::Erro& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(banco.Caminho)) << e.what();
    }
    EXPECT_FALSE(QFile::exists(banco.Caminho));
}

TEST(CriadorBancos, PastaInexistenteEhErroComOCaminho) {
    TPastaTeste pasta;
    const TParametrosBanco banco = BancosTeste::Parametros(pasta, "nao-existe/config.gdb");
    try {
        CriadorBancos::CriarSeAusente(banco, CriadorBancos::TabelasConfiguracao());
        FAIL() << "sem pasta não há banco";
    } catch (const CriadorBancos::Erro& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(banco.Caminho)) << e.what();
    }
}

TEST(CriadorBancos, AspasNoCaminhoNaoAlteramOComando) {
    TPastaTeste pasta;
    ASSERT_TRUE(QDir(pasta.Caminho()).mkdir("a'b"));
    const TParametrosBanco banco = BancosTeste::Parametros(pasta, "a'b/config.gdb");
    EXPECT_EQ(CriadorBancos::CriarSeAusente(banco, CriadorBancos::TabelasConfiguracao()),
              CriadorBancos::Resultado::Criado);
    EXPECT_TRUE(QFile::exists(banco.Caminho));
}

}  // namespace
