/*
 * Starts the service binary through TProcessoServico in a temporary folder and reads its
 * LOGSERVER.txt. Also tests how LinhaComando maps arguments to commands. The tests check the order
 * of the startup and shutdown lines and that help or an unknown argument only prints the usage and
 * creates nothing. They check that a missing configuration database leaves the process running
 * without reading, and that an unusable log file ends it at startup with a nonzero code.
 */
#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include "LinhaComando.h"
#include "PreparoServico.h"
#include "ProcessoServico.h"

namespace {

// First index whose line contains the text, or -1 when none does.
int Indice(const QStringList& linhas, const QString& texto) {
    for (int i = 0; i < linhas.size(); ++i) {
        if (linhas[i].contains(texto)) {
            return i;
        }
    }
    return -1;
}

TEST(ProcessoServico, IniciaEParaComAsLinhasEmOrdem) {
    TPastaTeste pasta;
    ASSERT_TRUE(PreparoServico::Preparar(pasta, PreparoServico::IniSemSensores()));
    TProcessoServico servico(pasta, {"-debug"});
    ASSERT_TRUE(servico.Iniciar());
    ASSERT_TRUE(servico.EsperarLog("Iniciado Arvalis v4.35.0.29"));
    // Terminar returns the process's exit code.
    EXPECT_EQ(servico.Terminar(), 0);

    const QByteArray bytes = pasta.LerBytes("LOGSERVER.txt");
    // Lines end in CRLF, and there are no blank lines.
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_FALSE(bytes.contains("\n\n"));
    const QStringList linhas = pasta.LerLinhas("LOGSERVER.txt");
    // Each text must be found after the one before it; Indice looks only at the first occurrence.
    const QStringList ordem = {
        "Iniciando Arvalis v4.35.0.29",
        QStringLiteral("Setando caminho padrão aplicação para: ") + pasta.Caminho(),
        "Setando nome do arquivo de erro para com: " + pasta.Caminho() + "LogSerial.txt",
        "Setando nome do arquivo de erro para Socks: " + pasta.Caminho() + "LogSocks.txt",
        "Criando diretorio de Trabalho wwwroot em " + pasta.Caminho() + "wwwroot",
        QStringLiteral("Lendo configuração..."),
        "Conectado ao banco de dados: " + pasta.Caminho() + "config.gdb",
        QStringLiteral("Lendo configuração Discadores..."),
        "Modo TCPIP Ativado",
        "Iniciado Arvalis v4.35.0.29",
        "thread terminada!",
        "Finalizando Arvalis v4.35.0.29",
    };
    // Starting at -1 lets the first text sit at index 0, while a missing text, at -1, fails the
    // comparison.
    int anterior = -1;
    for (const QString& texto : ordem) {
        const int i = Indice(linhas, texto);
        EXPECT_GT(i, anterior) << texto.toStdString();
        anterior = i;
    }
    EXPECT_TRUE(QFile::exists(pasta.Arquivo("wwwroot")));
    // -debug in lower case selects the debug runner, which echoes the log to stderr.
    EXPECT_TRUE(servico.Stderr().contains("Iniciado Arvalis v4.35.0.29"));
}

TEST(LinhaComando, CadaArgumentoTemUmComando) {
    using C = LinhaComando::Comando;
    // "-DEBUG" matches in any case and only alone; long options match only in lower case; any
    // extra argument makes the line invalid.
    const struct {
        QStringList argumentos;
        C comando;
    } casos[] = {
        {{}, C::Servico},
        {{"-DEBUG"}, C::Depuracao},
        {{"-debug"}, C::Depuracao},
        {{"-Debug"}, C::Depuracao},
        {{"--instalar"}, C::Instalar},
        {{"--desinstalar"}, C::Desinstalar},
        {{"--criar-bancos"}, C::CriarBancos},
        {{"--help"}, C::Ajuda},
        {{"-h"}, C::Ajuda},
        {{"--ajuda-nenhuma"}, C::Invalido},
        {{"x"}, C::Invalido},
        {{""}, C::Invalido},
        {{"--INSTALAR"}, C::Invalido},
        {{"x", "-DEBUG"}, C::Invalido},  // -DEBUG counts only as the first argument
        {{"-DEBUG", "x"}, C::Invalido},
        {{"--criar-bancos", "--instalar"}, C::Invalido},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(LinhaComando::Interpretar(c.argumentos), c.comando) << c.argumentos.join(' ').toStdString();
    }
}

// Regression: "--help" and any argument the program does not know ran the service, which made its log
// and web folder wherever it was. Now they only print the usage, and the program folder stays empty.
TEST(ProcessoServico, AjudaEArgumentoDesconhecidoNaoIniciamOServico) {
    const struct {
        QStringList argumentos;
        int saida;
    } casos[] = {{{"--help"}, 0}, {{"--nao-existe"}, 2}, {{"x", "-DEBUG"}, 2}};
    for (const auto& c : casos) {
        TPastaTeste pasta;
        TProcessoServico servico(pasta, c.argumentos);
        ASSERT_TRUE(servico.Iniciar());
        ASSERT_TRUE(servico.Processo().waitForFinished(30000));
        EXPECT_EQ(servico.Processo().exitCode(), c.saida) << c.argumentos.join(' ').toStdString();
        const QString uso = QString::fromLocal8Bit(c.saida == 0 ? servico.Processo().readAllStandardOutput()
                                                                : servico.Processo().readAllStandardError());
        EXPECT_TRUE(uso.startsWith("uso: ArvalisServico")) << uso.toStdString();
        EXPECT_TRUE(uso.contains("--criar-bancos"));
        // Empty, hidden entries included, so neither the log nor wwwroot was created.
        EXPECT_TRUE(QDir(pasta.Caminho()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            << c.argumentos.join(' ').toStdString();
    }
}

TEST(ProcessoServico, SemBancoDeConfiguracaoContinuaRodandoSemLer) {
    TPastaTeste pasta;
    TProcessoServico servico(pasta);
    ASSERT_TRUE(servico.Iniciar());
    // Without config.gdb the log shows an exception line.
    ASSERT_TRUE(servico.EsperarLog("[Exception]: "));
    // Gives the process half a second to exit, which it must not do.
    QThread::msleep(500);
    EXPECT_EQ(servico.Processo().state(), QProcess::Running);
    EXPECT_EQ(servico.Terminar(), 0);
    // The startup line never comes, yet the worker still stops in order.
    EXPECT_FALSE(servico.LogContem("Iniciado Arvalis"));
    EXPECT_TRUE(servico.LogContem("thread terminada!"));
    // LogSocks.txt is absent, so no device was contacted.
    EXPECT_FALSE(QFile::exists(pasta.Arquivo("LogSocks.txt")));  // no device was contacted
}

TEST(ProcessoServico, ArquivoDeLogInutilizavelFalhaNoInicio) {
    TPastaTeste pasta;
    // A folder in place of the log file cannot be opened for appending, whoever runs the test.
    QDir(pasta.Caminho()).mkdir("LOGSERVER.txt");
    // A folder in place of LOGSERVER.txt makes the log file unusable.
    TProcessoServico servico(pasta);
    ASSERT_TRUE(servico.Iniciar());
    ASSERT_TRUE(servico.Processo().waitForFinished(30000));
    // A nonzero exit code, and stderr names the log file.
    EXPECT_NE(servico.Processo().exitCode(), 0);
    EXPECT_TRUE(servico.Stderr().contains("LOGSERVER.txt"));
}

}  // namespace
