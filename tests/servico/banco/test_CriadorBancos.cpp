#include <sys/file.h>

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

// An existing file is never changed (no table made or dropped). Checked for the tables it must have, it is
// kept only when it has them all; a file without them, or one that is no database at all, is an error that
// names the file and what is wrong. Regression: a creation killed half-way left a file that every later run
// "kept".
TEST(CriadorBancos, ArquivoExistenteEhVerificadoENuncaTocado) {
    struct TCaso {
        const char* nome;
        QStringList ddl;  // empty: a file that is no database
        QStringList exigidas;
        bool aceito;
        const char* motivo;  // part of the error
    };
    const TCaso casos[] = {
        {"completo", CriadorBancos::TabelasConfiguracao(), CriadorBancos::TabelasExigidasConfiguracao(), true,
         ""},
        {"sem tabelas",
         {},
         CriadorBancos::TabelasExigidasConfiguracao(),
         false,
         "Banco de dados incompleto: "},
        {"faltam tabelas",
         {"CREATE TABLE SENSOR (SENSOR INTEGER)"},
         CriadorBancos::TabelasExigidasConfiguracao(),
         false,
         "Banco de dados incompleto: "},
        {"nao e um banco", {"x"}, CriadorBancos::TabelasExigidasLeituras(), false, "ilegível ou danificado"},
        {"sem verificacao pedida", {"x"}, {}, true, ""},
    };
    for (const TCaso& c : casos) {
        TPastaTeste pasta;
        const TParametrosBanco banco = BancosTeste::Parametros(pasta, "config.gdb");
        if (c.ddl == QStringList{"x"}) {
            pasta.Gravar("config.gdb", "não é um banco Firebird");
        } else if (c.ddl.isEmpty()) {
            BancosTeste::Criar(pasta, "config.gdb", {});
        } else {
            BancosTeste::Criar(pasta, "config.gdb", c.ddl);
        }
        const QByteArray antes = pasta.LerBytes("config.gdb");
        try {
            EXPECT_EQ(CriadorBancos::CriarSeAusente(banco, CriadorBancos::TabelasConfiguracao(),
                                                    CriadorBancos::Escrita::Sincrona, c.exigidas),
                      CriadorBancos::Resultado::JaExistia)
                << c.nome;
            EXPECT_TRUE(c.aceito) << c.nome;
        } catch (const CriadorBancos::Erro& e) {
            EXPECT_FALSE(c.aceito) << c.nome << ": " << e.what();
            const QString texto = QString::fromUtf8(e.what());
            EXPECT_TRUE(texto.contains(banco.Caminho)) << c.nome << ": " << e.what();
            EXPECT_TRUE(texto.contains(QString::fromUtf8(c.motivo))) << c.nome << ": " << e.what();
        }
        // Opening a database rewrites counters in its header page, nothing else: its size stays.
        EXPECT_EQ(pasta.LerBytes("config.gdb").size(), antes.size()) << c.nome;
        if (c.ddl == QStringList{"x"}) {
            EXPECT_EQ(pasta.LerBytes("config.gdb"), antes) << c.nome;
        }
    }
}

// A database that a running service holds open is kept without opening it a second time.
TEST(CriadorBancos, BancoEmUsoEhMantidoSemVerificar) {
    TPastaTeste pasta;
    const TParametrosBanco banco = BancosTeste::Parametros(pasta, "config.gdb");
    pasta.Gravar("config.gdb", "aberto por um serviço");
    QFile arquivo(banco.Caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(arquivo.handle(), LOCK_SH), 0);  // as the database engine holds it
    EXPECT_EQ(CriadorBancos::CriarSeAusente(banco, CriadorBancos::TabelasConfiguracao(),
                                            CriadorBancos::Escrita::Sincrona,
                                            CriadorBancos::TabelasExigidasConfiguracao()),
              CriadorBancos::Resultado::EmUso);
}

// The file is made under a temporary name and gets its own name only when complete; what a killed run
// left under the temporary name is removed, never taken for the database.
TEST(CriadorBancos, CriaComNomeTemporarioERemoveOQueSobrouDeUmaCriacaoInterrompida) {
    TPastaTeste pasta;
    const TParametrosBanco banco = BancosTeste::Parametros(pasta, "config.gdb");
    pasta.Gravar("config.gdb.criando", "restos de uma criação interrompida");
    EXPECT_EQ(CriadorBancos::CriarSeAusente(banco, CriadorBancos::TabelasConfiguracao(),
                                            CriadorBancos::Escrita::Sincrona,
                                            CriadorBancos::TabelasExigidasConfiguracao()),
              CriadorBancos::Resultado::Criado);
    EXPECT_FALSE(QFile::exists(pasta.Arquivo("config.gdb.criando")));
    TConfigIni log;
    TConexaoBanco conexao("config-criado", banco);
    TEsquemaBanco esquema(conexao, log);
    for (const QString& tabela : CriadorBancos::TabelasExigidasConfiguracao()) {
        EXPECT_TRUE(esquema.TabelaExiste(tabela)) << tabela.toStdString();
    }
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
    EXPECT_FALSE(QFile::exists(CriadorBancos::NomeTemporario(banco.Caminho)));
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
