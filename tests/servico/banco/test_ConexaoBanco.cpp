/*
 * Exercises TConexaoBanco on a configuration database built in a temporary folder: per-thread
 * connections registered under names containing "arvalis-<name>-", closing and reopening on the
 * next use, values bound as parameters, transactions rolled back when left without Commit, the log
 * lines Conectar writes, and errors for files that cannot be opened. Each test makes its own
 * TPastaTeste, so no test sees another's data.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QSqlDatabase>
#include <QThread>
#include <gtest/gtest.h>

#include "BancosTeste.h"
#include "ConexaoBanco.h"
#include "Transacao.h"
#include "UntConfigIni.h"

namespace {

// Qt connection names that belong to one TConexaoBanco, matched by substring on the
// arvalis-<name>- prefix.
QStringList ConexoesDe(const QString& nome) {
    return QSqlDatabase::connectionNames().filter("arvalis-" + nome + "-");
}

// The worker's insert opens a second connection; its names are captured inside the thread because
// they are gone once it ends.
TEST(ConexaoBanco, CadaThreadTemSuaConexaoRemovidaAoTerminar) {
    TPastaTeste pasta;
    TConexaoBanco banco("config", BancosTeste::CriarConfiguracao(pasta));
    banco.Executar("Insert into LISTAEMAIL values(:conta, :para)", {{"conta", "principal"}, {"para", "a@b"}});

    QStringList duranteThread;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        banco.Executar("Insert into LISTAEMAIL values(:conta, :para)",
                       {{"conta", "thread"}, {"para", "c@d"}});
        duranteThread = ConexoesDe("config");
    }));
    thread->start();
    // Waits up to 60 s, so a hung thread fails the test instead of blocking the run.
    ASSERT_TRUE(thread->wait(60000));

    // One connection for the main thread and one for the worker.
    EXPECT_EQ(duranteThread.size(), 2);
    EXPECT_EQ(ConexoesDe("config").size(), 1);  // the thread's connection went with it
    EXPECT_EQ(BancosTeste::ContarLinhas(banco, "LISTAEMAIL"), 2);
}

TEST(ConexaoBanco, FecharReabreNoProximoUso) {
    TPastaTeste pasta;
    TConexaoBanco banco("config", BancosTeste::CriarConfiguracao(pasta));
    EXPECT_EQ(BancosTeste::ContarLinhas(banco, "SENSOR"), 0);
    banco.Fechar();
    EXPECT_FALSE(banco.Aberta());
    // The query after Fechar reopens the connection on its own.
    EXPECT_EQ(BancosTeste::ContarLinhas(banco, "SENSOR"), 0);
    EXPECT_TRUE(banco.Aberta());
}

TEST(ConexaoBanco, ValoresComAspasSaoSoValores) {
    TPastaTeste pasta;
    TConexaoBanco banco("config", BancosTeste::CriarConfiguracao(pasta));
    // Text that would end the statement and run a DELETE if it were pasted into the SQL.
    const QString malicioso = "x'); DELETE FROM LISTAEMAIL; --";
    banco.Executar("Insert into LISTAEMAIL values(:conta, :para)", {{"conta", "a"}, {"para", "a@b"}});
    banco.Executar("Insert into LISTAEMAIL values(:conta, :para)", {{"conta", malicioso}, {"para", "c@d"}});
    const auto linhas = banco.Consultar("select CONTA from LISTAEMAIL where CONTA = :c", {{"c", malicioso}});
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas.first().value(0).toString(), malicioso);
    // Two rows remain and the value came back verbatim, so the DELETE inside the text never ran.
    EXPECT_EQ(BancosTeste::ContarLinhas(banco, "LISTAEMAIL"), 2);
}

TEST(ConexaoBanco, TransacaoSemCommitDesfazTudo) {
    TPastaTeste pasta;
    TConexaoBanco banco("config", BancosTeste::CriarConfiguracao(pasta));
    {
        TTransacao transacao(banco);
        transacao.Executar("Insert into LISTAEMAIL values(:conta, :para)", {{"conta", "a"}, {"para", "a@b"}});
        // The 300-character account makes the second insert throw; leaving the block without
        // Commit undoes the first insert as well.
        EXPECT_THROW(transacao.Executar("Insert into LISTAEMAIL values(:conta, :para)",
                                        {{"conta", QString(300, 'x')}, {"para", "c@d"}}),
                     TConexaoBanco::Erro);
    }
    EXPECT_EQ(BancosTeste::ContarLinhas(banco, "LISTAEMAIL"), 0);
}

TEST(ConexaoBanco, ConectarEscreveAsLinhasDoLog) {
    TPastaTeste pasta;
    TConfigIni log;
    log.SetarCaminhoArquivo(pasta.Caminho());
    log.SetTipoArquivoLog(1);
    TConexaoBanco banco("config", BancosTeste::CriarConfiguracao(pasta));
    banco.Conectar(log, false);
    banco.Conectar(log, false);  // already open: nothing
    banco.Conectar(log, true);   // always reopens
    const QStringList linhas = pasta.LerLinhas("LOGSERVER.txt");
    // Two lines per actual open: the second call opened nothing, the forced third reopened.
    ASSERT_EQ(linhas.size(), 4);
    EXPECT_TRUE(linhas[0].endsWith("Conectando ao banco de dados: " + pasta.Arquivo("config.gdb")));
    EXPECT_TRUE(linhas[1].endsWith("Conectado ao banco de dados: " + pasta.Arquivo("config.gdb")));
    EXPECT_TRUE(linhas[2].endsWith("Conectando ao banco de dados: " + pasta.Arquivo("config.gdb")));
}

// A file that cannot be opened is an error naming it, whatever the reason.
struct CasoAbertura {
    const char* nome;
    std::function<void(const TPastaTeste&)> preparar;
    bool travar = false;  // hold the file the way another process would
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const CasoAbertura& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class AberturaFalha : public testing::TestWithParam<CasoAbertura> {};

TEST_P(AberturaFalha, ErroNomeiaOArquivo) {
    TPastaTeste pasta;
    GetParam().preparar(pasta);
    // -1 means no lock is held, which the close below checks.
    int trava = -1;
    if (GetParam().travar) {
        // Another process holding the file looks the same to the engine as this exclusive lock.
        trava = ::open(pasta.Arquivo("config.gdb").toLocal8Bit().constData(), O_RDWR);
        // LOCK_NB makes the call fail at once instead of waiting; the test needs the lock granted.
        ASSERT_EQ(::flock(trava, LOCK_EX | LOCK_NB), 0);
    }
    TConexaoBanco banco("config", BancosTeste::Parametros(pasta, "config.gdb"));
    try {
        banco.Consultar("select count(*) from SENSOR");
        ADD_FAILURE() << "a abertura deveria falhar";
    } catch (const TConexaoBanco::Erro& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(pasta.Arquivo("config.gdb"))) << e.what();
    }
    // A failed open leaves the connection closed.
    EXPECT_FALSE(banco.Aberta());
    if (trava >= 0) {
        ::close(trava);
        // Once the lock is released, the same object opens the file on its next use.
        EXPECT_EQ(BancosTeste::ContarLinhas(banco, "SENSOR"), 0);  // usable once the file is free
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AberturaFalha,
    testing::Values(
        CasoAbertura{"ausente", [](const TPastaTeste&) {}},
        CasoAbertura{"naoFirebird",
                     [](const TPastaTeste& p) { p.Gravar("config.gdb", QByteArray(40000, 'x')); }},
        CasoAbertura{"travado", [](const TPastaTeste& p) { BancosTeste::CriarConfiguracao(p); }, true}),
    [](const testing::TestParamInfo<CasoAbertura>& info) { return std::string(info.param.nome); });

}  // namespace
