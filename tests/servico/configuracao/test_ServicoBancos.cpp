#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "BancosTeste.h"
#include "CriadorBancos.h"
#include "EsquemaBanco.h"
#include "UntConfigIni.h"
#include "PadroesConfiguracao.h"
#include "ProcessoServico.h"

namespace {

// The install step in a child process. "trava" is the database engine's lock folder of that run (as the
// package's install gives each run one of its own), so that a run killed on purpose leaves its lock
// state there and nowhere else.
void IniciarCriacao(const TPastaTeste& pasta, QProcess& processo, const QString& trava = {}) {
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("ARVALIS_PASTA", pasta.Caminho());
    if (!trava.isEmpty()) {
        ambiente.insert("FIREBIRD_LOCK", trava);
    }
    processo.setProcessEnvironment(ambiente);
    processo.start(ARVALIS_SERVICO_EXE, {"--criar-bancos"});
}

QProcess* CriarBancos(const TPastaTeste& pasta, QProcess& processo, const QString& trava = {}) {
    IniciarCriacao(pasta, processo, trava);
    processo.waitForFinished(120000);
    return &processo;
}

QStringList TabelasAusentes(const TPastaTeste& pasta, const QString& arquivo, const QStringList& exigidas) {
    TConfigIni log;
    TConexaoBanco banco("verificacao-" + arquivo, BancosTeste::Parametros(pasta, arquivo));
    TEsquemaBanco esquema(banco, log);
    QStringList ausentes;
    for (const QString& tabela : exigidas) {
        if (!esquema.TabelaExiste(tabela)) {
            ausentes << tabela;
        }
    }
    return ausentes;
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

    // A second install step checks both files and keeps them.
    config.Fechar();
    leituras.Fechar();
    const QByteArray antes = pasta.LerBytes("config.gdb");
    QProcess segunda;
    CriarBancos(pasta, segunda);
    EXPECT_EQ(segunda.exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(segunda.readAllStandardOutput()).contains("já existe"));
    // Checked (which rewrites only counters in the header page), never changed.
    EXPECT_EQ(pasta.LerBytes("config.gdb").size(), antes.size());
    EXPECT_EQ(config.Consultar("select DSCHAVE from CONFIGSISTEMA").size(), chaves.size());
}

// Regression: killed 0.05-0.3 s into its run, the install step left config.gdb corrupt or without
// tables, and the next run said "já existe, mantido" and exited 0; the service then read nothing. Now,
// killed at any moment, the next run ends with both databases whole (made again, or kept when the
// killed run had finished them), and nothing is left under the temporary names.
TEST(ServicoBancos, CriacaoInterrompidaNaoDeixaBancoPelaMetade) {
    for (const int atrasoMs : {30, 60, 100, 150, 200, 300, 450}) {
        SCOPED_TRACE(testing::Message() << "interrompida após " << atrasoMs << " ms");
        TPastaTeste pasta;
        {
            QTemporaryDir trava;
            QProcess interrompida;
            IniciarCriacao(pasta, interrompida, trava.path());
            ASSERT_TRUE(interrompida.waitForStarted(20000));
            QThread::msleep(atrasoMs);  // where the fault lands; nothing below depends on it
            interrompida.kill();
            ASSERT_TRUE(interrompida.waitForFinished(20000));
        }
        QTemporaryDir trava;
        QProcess seguinte;
        CriarBancos(pasta, seguinte, trava.path());
        ASSERT_EQ(seguinte.exitCode(), 0) << seguinte.readAllStandardOutput().toStdString()
                                          << seguinte.readAllStandardError().toStdString();
        EXPECT_EQ(TabelasAusentes(pasta, "config.gdb", CriadorBancos::TabelasExigidasConfiguracao()),
                  QStringList());
        EXPECT_EQ(TabelasAusentes(pasta, "Termometro.gdb", {"TEMPERATURA_UMIDADE", "EVENTO"}), QStringList());
        EXPECT_FALSE(QFile::exists(pasta.Arquivo("config.gdb.criando")));
        EXPECT_FALSE(QFile::exists(pasta.Arquivo("Termometro.gdb.criando")));
    }
}

// A database that lacks its tables (left by an older install step, say) is reported with the reason and
// exit status 1, so a package install does not report success over it.
TEST(ServicoBancos, BancoSemAsTabelasEhErroDaInstalacao) {
    TPastaTeste pasta;
    BancosTeste::Criar(pasta, "config.gdb", {"CREATE TABLE SENSOR (SENSOR INTEGER)"});
    BancosTeste::CriarLeituras(pasta);
    QProcess instalacao;
    CriarBancos(pasta, instalacao);
    EXPECT_EQ(instalacao.exitCode(), 1);
    const QString saida = QString::fromLocal8Bit(instalacao.readAllStandardError());
    EXPECT_TRUE(saida.contains("Banco de dados incompleto: " + pasta.Arquivo("config.gdb") +
                               " não tem a(s) tabela(s) CONFIGSISTEMA, LISTAEMAIL"))
        << saida.toStdString();
    EXPECT_TRUE(saida.contains("--criar-bancos")) << saida.toStdString();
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
