#include <atomic>
#include <ctime>
#include <thread>
#include <vector>

#include <QRegularExpression>
#include <gtest/gtest.h>

#include "Cp1252.h"
#include "PastaTeste.h"
#include "UntConfigIni.h"

namespace {

class ConfigIniTeste : public ::testing::Test {
  protected:
    void SetUp() override {
        log.SetarCaminhoArquivo(pasta.Caminho());
        log.SetTipoArquivoLog(1);
    }
    TPastaTeste pasta;
    TConfigIni log;
};

TEST_F(ConfigIniTeste, EntradaDatadaEmWindows1252ComCrLf) {
    log.GravarLog(QStringLiteral("Configuração ação"));
    log.GravarLogSemDataHora(QStringLiteral("sem data"));
    const QByteArray bytes = pasta.LerBytes("LOGSERVER.txt");
    EXPECT_TRUE(bytes.contains(QByteArray("Configura\xE7\xE3o a\xE7\xE3o\r\n")));
    EXPECT_TRUE(bytes.endsWith("\r\nsem data\r\n"));
    const QStringList linhas = pasta.LerLinhas("LOGSERVER.txt");
    ASSERT_EQ(linhas.size(), 2);
    const QRegularExpression carimbo(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d:\d{3} Configuração ação$)");
    EXPECT_TRUE(carimbo.match(linhas[0]).hasMatch()) << linhas[0].toStdString();
}

TEST_F(ConfigIniTeste, TipoDoisEscreveLogCliente) {
    log.SetTipoArquivoLog(2);
    log.GravarLog("x");
    EXPECT_FALSE(pasta.LerBytes("LOGCLIENT.txt").isEmpty());
    EXPECT_TRUE(pasta.LerBytes("LOGSERVER.txt").isEmpty());
}

TEST_F(ConfigIniTeste, EscritoresConcorrentesProduzemLinhasInteiras) {
    constexpr int kThreads = 8;
    constexpr int kLinhas = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kLinhas; ++i) {
                log.GravarLog(QStringLiteral("thread %1 linha %2 ").arg(t).arg(i) +
                              QString(80, QChar('x' + t % 3)));
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    const QStringList linhas = pasta.LerLinhas("LOGSERVER.txt");
    ASSERT_EQ(linhas.size(), kThreads * kLinhas);
    const QRegularExpression inteira(R"(^\S+ \S+ thread (\d) linha (\d+) ([xyz])\3{79}$)");
    for (const QString& l : linhas) {
        ASSERT_TRUE(inteira.match(l).hasMatch()) << l.toStdString();
    }
}

TEST_F(ConfigIniTeste, EscritorOcupadoAlemDoLimiteDescartaSemErro) {
    log.SetLimiteEspera(std::chrono::milliseconds(100));
    ASSERT_TRUE(log.TentarBloquear());
    EXPECT_NO_THROW(log.GravarLog("perdida"));
    log.Liberar();
    log.GravarLog("gravada");
    const QStringList linhas = pasta.LerLinhas("LOGSERVER.txt");
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_TRUE(linhas[0].endsWith("gravada"));
}

std::chrono::nanoseconds TempoDeCpuDaThread() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// A writer that finds the log busy sleeps on the lock instead of spinning on the flag: while another
// holds it for half a second, the waiting thread uses almost no processor time, and writes once freed.
TEST_F(ConfigIniTeste, EscritorQueEsperaDormeEmVezDeGirar) {
    ASSERT_TRUE(log.TentarBloquear());
    std::atomic<bool> esperando{false};
    std::chrono::nanoseconds cpu{};
    std::thread escritor([&] {
        const auto inicio = TempoDeCpuDaThread();
        esperando = true;
        log.GravarLog("depois da espera");
        cpu = TempoDeCpuDaThread() - inicio;
    });
    while (!esperando) {
        std::this_thread::yield();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // how long the writer is kept waiting
    log.Liberar();
    escritor.join();
    EXPECT_LT(cpu, std::chrono::milliseconds(100));
    const QStringList linhas = pasta.LerLinhas("LOGSERVER.txt");
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_TRUE(linhas[0].endsWith("depois da espera"));
}

TEST_F(ConfigIniTeste, ArquivoImpossivelDeAbrirLevantaErroELiberaOFlag) {
    log.SetarCaminhoArquivo(pasta.Caminho() + "nao-existe/");
    EXPECT_THROW(log.GravarLog("x"), TConfigIni::ErroEntradaSaida);
    log.SetarCaminhoArquivo(pasta.Caminho());
    log.SetLimiteEspera(std::chrono::milliseconds(50));
    log.GravarLog("depois");
    EXPECT_EQ(pasta.LerLinhas("LOGSERVER.txt").size(), 1);
}

TEST_F(ConfigIniTeste, ConfiguracoesSemCacheENaSecaoInicializar) {
    log.SetarNomeArquivoIni(pasta.Arquivo("a.ini"));
    EXPECT_EQ(log.LerArquivoConfiguracaoString("CHAVE"), "");
    log.GravarArquivoConfiguracaoString("CHAVE", QStringLiteral("São Paulo"));
    EXPECT_EQ(log.LerArquivoConfiguracaoString2("INICIALIZAR", "CHAVE"), QStringLiteral("São Paulo"));
    pasta.Gravar("a.ini", "[OUTRA]\r\nCHAVE=1\r\n[INICIALIZAR]\r\nCHAVE=mudou\r\n");
    EXPECT_EQ(log.LerArquivoConfiguracaoString("CHAVE"), "mudou");
    EXPECT_EQ(log.ArquivoReadSections(), (QStringList{"OUTRA", "INICIALIZAR"}));
    EXPECT_EQ(log.ArquivoReadSection("OUTRA"), QStringList{"CHAVE"});
}

TEST_F(ConfigIniTeste, ApagarSessaoInexistenteAindaRegistra) {
    log.SetarNomeArquivoIni(pasta.Arquivo("a.ini"));
    log.ApagarSessao("NADA");
    const QStringList linhas = pasta.LerLinhas("LOGSERVER.txt");
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_TRUE(linhas[0].endsWith(" Apagando Sessao NADA"));
}

}  // namespace
