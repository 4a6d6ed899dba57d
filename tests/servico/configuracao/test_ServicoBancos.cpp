#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "BancosTeste.h"
#include "PadroesConfiguracao.h"
#include "ProcessoServico.h"

namespace {

QProcess* CriarBancos(const TPastaTeste& pasta, QProcess& processo) {
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("ARVALIS_PASTA", pasta.Caminho());
    processo.setProcessEnvironment(ambiente);
    processo.start(ARVALIS_SERVICO_EXE, {"--criar-bancos"});
    processo.waitForFinished(120000);
    return &processo;
}

TEST(ServicoBancos, CriarBancosEPrimeiroInicioNumaPastaVazia) {
    TPastaTeste pasta;
    QProcess instalacao;
    CriarBancos(pasta, instalacao);
    ASSERT_EQ(instalacao.exitCode(), 0) << instalacao.readAllStandardError().toStdString();
    const QString saida = QString::fromLocal8Bit(instalacao.readAllStandardOutput());
    EXPECT_TRUE(saida.contains("criado: " + pasta.Arquivo("config.gdb"))) << saida.toStdString();
    EXPECT_TRUE(saida.contains("criado: " + pasta.Arquivo("Termometro.gdb")));

    {
        TProcessoServico servico(pasta);
        ASSERT_TRUE(servico.Iniciar());
        ASSERT_TRUE(servico.EsperarLog("Iniciado Arvalis", 120000))
            << pasta.LerLinhas("LOGSERVER.txt").join('\n').toStdString();
        EXPECT_EQ(servico.Terminar(), 0);
        EXPECT_FALSE(servico.LogContem("[Exception]"));
    }

    // What the first start left in the files, read after the service has gone.
    TConexaoBanco config("config", BancosTeste::Parametros(pasta, "config.gdb"));
    QHash<QString, QString> chaves;
    for (const auto& r : config.Consultar("select DSCHAVE, CDVALOR from CONFIGSISTEMA")) {
        chaves.insert(r.value(0).toString(), QString::fromUtf8(r.value(1).toByteArray()));
    }
    for (const TPadraoChave& p : PadroesConfiguracao::Chaves()) {
        EXPECT_TRUE(chaves.contains(p.chave)) << p.chave.toStdString();
    }
    EXPECT_EQ(chaves.value("INICILIZAR"), "0");
    EXPECT_EQ(chaves.value("QUANTIDADE"), "1");
    const auto sensor = config.Consultar("select NOMESENSOR, IP, PORTA, STATUS from SENSOR where SENSOR = 1");
    ASSERT_EQ(sensor.size(), 1);
    EXPECT_EQ(sensor.first().value("IP").toString(), "192.168.1.100");
    EXPECT_EQ(sensor.first().value("PORTA").toInt(), 8204);
    EXPECT_EQ(config
                  .Consultar("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'LISTASMS' "
                             "and RDB$FIELD_NAME = 'NRDDD'")
                  .first()
                  .value(0)
                  .toInt(),
              1);
    TConexaoBanco leituras("leituras", BancosTeste::Parametros(pasta, "Termometro.gdb"));
    EXPECT_EQ(BancosTeste::ContarLinhas(leituras, "EVENTO"), 0);
    EXPECT_EQ(BancosTeste::ContarLinhas(leituras, "TEMP_UMIDADEGRID"), 0);

    // A second install step keeps both files.
    config.Fechar();
    leituras.Fechar();
    const QByteArray antes = pasta.LerBytes("config.gdb");
    QProcess segunda;
    CriarBancos(pasta, segunda);
    EXPECT_EQ(segunda.exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(segunda.readAllStandardOutput()).contains("já existe"));
    EXPECT_EQ(pasta.LerBytes("config.gdb"), antes);
}

TEST(ServicoBancos, SemBancoOServicoRegistraEContinua) {
    TPastaTeste pasta;
    TProcessoServico servico(pasta);
    ASSERT_TRUE(servico.Iniciar());
    ASSERT_TRUE(servico.EsperarLog("[Exception]: ", 120000));
    EXPECT_TRUE(servico.LogContem(pasta.Arquivo("config.gdb")));
    EXPECT_FALSE(servico.LogContem("Iniciado Arvalis"));
    EXPECT_EQ(servico.Processo().state(), QProcess::Running);
    EXPECT_EQ(servico.Terminar(), 0);
    EXPECT_FALSE(QFile::exists(pasta.Arquivo("config.gdb")));  // the service never creates a database
}

}  // namespace
