/*
 * Tests TConfigIni as a log writer and settings reader, each fixture pointing the log at a fresh
 * TPastaTeste folder. Entries are stamped, encoded one byte per character with CRLF endings, and
 * appended to LOGSERVER.txt or LOGCLIENT.txt according to the log type. Writers take turns on a
 * lock, also held through TentarBloquear and Liberar; a writer waits up to a set limit and then
 * drops its entry. Failed writes are counted by FalhasGravacao and reported in one line once
 * writing works again. Rotation, the TArquivoLog name and duration helpers, and INICIALIZAR
 * settings read from the file are covered too.
 */
#include <atomic>
#include <ctime>
#include <unistd.h>
#include <thread>
#include <tuple>
#include <vector>

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "ArquivoLog.h"
#include "Cp1252.h"
#include "DiscoCheio.h"
#include "PastaTeste.h"
#include "UntConfigIni.h"

namespace {

// Each test gets an empty folder, and type 1 sends entries to LOGSERVER.txt, the file most tests
// read.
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
    // The accented text lands as single bytes ending in CRLF, and GravarLogSemDataHora writes the
    // text with no stamp.
    const QByteArray bytes = pasta.LerBytes("LOGSERVER.txt");
    EXPECT_TRUE(bytes.contains(QByteArray("Configura\xE7\xE3o a\xE7\xE3o\r\n")));
    EXPECT_TRUE(bytes.endsWith("\r\nsem data\r\n"));
    const QStringList linhas = pasta.LerLinhas("LOGSERVER.txt");
    ASSERT_EQ(linhas.size(), 2);
    // The stamp is the date, then the time with milliseconds after a colon, then one space before
    // the text.
    const QRegularExpression carimbo(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d:\d{3} Configuração ação$)");
    EXPECT_TRUE(carimbo.match(linhas[0]).hasMatch()) << linhas[0].toStdString();
}

TEST_F(ConfigIniTeste, TipoDoisEscreveLogCliente) {
    log.SetTipoArquivoLog(2);
    // Type 2 writes LOGCLIENT.txt and leaves LOGSERVER.txt without content.
    log.GravarLog("x");
    EXPECT_FALSE(pasta.LerBytes("LOGCLIENT.txt").isEmpty());
    EXPECT_TRUE(pasta.LerBytes("LOGSERVER.txt").isEmpty());
}

TEST_F(ConfigIniTeste, EscritoresConcorrentesProduzemLinhasInteiras) {
    constexpr int kThreads = 8;
    constexpr int kLinhas = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Eight threads each write 200 lines of equal shape, padded with x, y or z chosen by
        // thread, so a line mixed with another would fail the pattern below.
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
    // Two stamp tokens, the thread text, then one letter repeated 80 times in all: one captured
    // plus 79 back-references.
    const QRegularExpression inteira(R"(^\S+ \S+ thread (\d) linha (\d+) ([xyz])\3{79}$)");
    for (const QString& l : linhas) {
        ASSERT_TRUE(inteira.match(l).hasMatch()) << l.toStdString();
    }
}

TEST_F(ConfigIniTeste, EscritorOcupadoAlemDoLimiteDescartaSemErro) {
    // While the test thread holds the lock, GravarLog waits 100 ms and then drops the entry
    // without throwing. The drop leaves no line behind, not even a loss notice, and after Liberar
    // the next entry is written normally.
    log.SetLimiteEspera(std::chrono::milliseconds(100));
    ASSERT_TRUE(log.TentarBloquear());
    EXPECT_NO_THROW(log.GravarLog("perdida"));
    log.Liberar();
    log.GravarLog("gravada");
    const QStringList linhas = pasta.LerLinhas("LOGSERVER.txt");
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_TRUE(linhas[0].endsWith("gravada"));
}

// Measures the CPU time of the calling thread only, so a writer asleep on the lock adds almost
// nothing, while spinning would add close to the full 500 ms.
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
    // The hold must not start until the writer has taken its starting CPU reading, so the
    // measurement covers the whole wait.
    while (!esperando) {
        std::this_thread::yield();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // how long the writer is kept waiting
    log.Liberar();
    escritor.join();
    // 100 ms of CPU over a 500 ms hold leaves room for the write itself but not for a busy loop.
    EXPECT_LT(cpu, std::chrono::milliseconds(100));
    const QStringList linhas = pasta.LerLinhas("LOGSERVER.txt");
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_TRUE(linhas[0].endsWith("depois da espera"));
}

// Regression: the writer used to raise when the file could not be written, and its callers wrote log
// lines inside their own error handlers, so one full disk ended the monitoring cycle before its alerts.
TEST_F(ConfigIniTeste, ArquivoImpossivelDeGravarNaoLevantaContaELiberaOFlag) {
    // A missing subfolder makes both writes fail; each failure is counted and neither call throws.
    log.SetarCaminhoArquivo(pasta.Caminho() + "nao-existe/");
    EXPECT_NO_THROW(log.GravarLog("x"));
    EXPECT_NO_THROW(log.GravarLogSemDataHora("y"));
    EXPECT_EQ(log.FalhasGravacao(), 2);
    log.SetarCaminhoArquivo(pasta.Caminho());
    log.SetLimiteEspera(std::chrono::milliseconds(50));
    log.GravarLog("depois");
    const QStringList linhas = pasta.LerLinhas("LOGSERVER.txt");
    ASSERT_EQ(linhas.size(), 2);
    // The first write that succeeds is preceded by a notice with the number of lost entries.
    EXPECT_TRUE(linhas[0].contains(QStringLiteral("2 entrada(s) perdida(s)"))) << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].endsWith(" depois"));
}

// A full disk: entries are dropped whole (the part that fitted in the file's last page is cut off
// again, so no torn line is left), counted, and when space returns one line tells how long writing
// failed before the next entry.
TEST(ConfigIniDiscoCheio, EntradasPerdidasInteirasEUmaLinhaQuandoOEspacoVolta) {
    // TDiscoCheio gives a 256 KiB filesystem; if it cannot be mounted, the test is skipped rather
    // than failed.
    TDiscoCheio disco(256 * 1024);
    if (!disco.Montado()) {
        GTEST_SKIP() << disco.Erro().toStdString();
    }
    TConfigIni log;
    log.SetarCaminhoArquivo(disco.Caminho());
    log.SetTipoArquivoLog(1);
    // The file ends 96 bytes short of a page: each later entry fits only in part.
    const int pagina = int(::sysconf(_SC_PAGESIZE));
    // The entry is its text plus 24 bytes of stamp and space plus CRLF, so (page - 122) + 24 + 2
    // leaves the file 96 bytes short of a page boundary.
    log.GravarLog(QString(pagina - 96 - 24 - 2, 'a'));
    const QString caminho = disco.Caminho() + "LOGSERVER.txt";
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray antes = arquivo.readAll();
    arquivo.close();
    // The snapshot is taken before the disk fills, so it can show that the failed entries left
    // nothing behind.
    ASSERT_TRUE(disco.Encher());

    constexpr int kPerdidas = 30;
    for (int i = 0; i < kPerdidas; ++i) {
        EXPECT_NO_THROW(log.GravarLog(QStringLiteral("perdida %1 ").arg(i) + QString(300, 'p')));
    }
    EXPECT_EQ(log.FalhasGravacao(), kPerdidas);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    // The file must match the snapshot byte for byte: whatever part of each lost entry was written
    // has been cut off again.
    EXPECT_EQ(arquivo.readAll(), antes);
    arquivo.close();

    disco.Esvaziar();
    log.GravarLog("de volta");
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    // Three lines are expected: the first entry, the notice about the lost entries and the new
    // entry.
    const QStringList linhas = Cp1252::Decodificar(arquivo.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 3);
    // The notice gives the failure's length in ms or s, its start and end to the second, the count
    // of 30 entries and further text after the colon.
    const QRegularExpression retomada(
        R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d:\d{3} \[ERRO no log\]: o log não pôde ser gravado por \d+ (ms|s) )"
        R"(\(de \d\d/\d\d/\d{4} \d\d:\d\d:\d\d a \d\d/\d\d/\d{4} \d\d:\d\d:\d\d\), 30 entrada\(s\) perdida\(s\): .+$)");
    EXPECT_TRUE(retomada.match(linhas[1]).hasMatch()) << linhas[1].toStdString();
    EXPECT_TRUE(linhas[2].endsWith(" de volta"));
    // The counter still holds the lost total after the notice; writing the notice does not reset
    // it.
    EXPECT_EQ(log.FalhasGravacao(), kPerdidas);
}

// With a rotation set the file never passes its size: older entries move to LOGSERVER.1.txt,
// LOGSERVER.2.txt, and what passes the kept generations is removed; no entry is split or reordered.
TEST_F(ConfigIniTeste, RotacaoMantemOTamanhoEAsGeracoes) {
    // Each entry is 12 + 80 + 2 = 94 bytes, so about ten fit in one 1000-byte file and most of the
    // 60 entries are rotated out.
    log.SetRotacao({1000, 2});
    constexpr int kEntradas = 60;
    for (int i = 0; i < kEntradas; ++i) {
        log.GravarLogSemDataHora(QStringLiteral("entrada %1 ").arg(i, 3, 10, QChar('0')) + QString(80, 'r'));
    }
    QStringList todas;
    // Reading the files oldest generation first must give one unbroken run of entry numbers.
    for (const QString nome : {"LOGSERVER.2.txt", "LOGSERVER.1.txt", "LOGSERVER.txt"}) {
        EXPECT_LE(pasta.LerBytes(nome).size(), 1000) << nome.toStdString();
        EXPECT_FALSE(pasta.LerBytes(nome).isEmpty()) << nome.toStdString();
        todas << pasta.LerLinhas(nome);
    }
    EXPECT_TRUE(pasta.LerBytes("LOGSERVER.3.txt").isEmpty());
    ASSERT_FALSE(todas.isEmpty());
    // The first kept entry sets the starting number, and each later line must carry the next one.
    const int primeira = todas[0].section(' ', 1, 1).toInt();
    for (int i = 0; i < todas.size(); ++i) {
        EXPECT_EQ(todas[i],
                  QStringLiteral("entrada %1 ").arg(primeira + i, 3, 10, QChar('0')) + QString(80, 'r'));
    }
    // The start plus the count reaching 60 means the newest kept entry is 59, so only the oldest
    // entries were dropped.
    EXPECT_EQ(primeira + todas.size(), kEntradas);
    EXPECT_EQ(log.FalhasGravacao(), 0);
}

TEST(ArquivoLog, TextoDuracaoENomeAntigo) {
    // Below one second the text is in ms, and seconds are truncated rather than rounded (59999
    // gives 59 s). Minutes and seconds take two digits once minutes appear, and hours never roll
    // into days (90000000 gives 25 h).
    const std::pair<qint64, const char*> duracoes[] = {
        {0, "0 ms"},
        {850, "850 ms"},
        {1000, "1 s"},
        {59999, "59 s"},
        {60000, "1 min 00 s"},
        {245000, "4 min 05 s"},
        {3600000, "1 h 00 min 00 s"},
        {7395000, "2 h 03 min 15 s"},
        {90000000, "25 h 00 min 00 s"},
    };
    for (const auto& [ms, texto] : duracoes) {
        EXPECT_EQ(TArquivoLog::TextoDuracao(ms), QLatin1String(texto)) << ms;
    }
    // The generation number goes before the file name's last extension; a dot that is only in the
    // folder name does not count, so the number is appended.
    const std::tuple<const char*, int, const char*> nomes[] = {
        {"/x/LOGSERVER.txt", 1, "/x/LOGSERVER.1.txt"},
        {"/x/LogSocks.txt", 12, "/x/LogSocks.12.txt"},
        {"/x.d/log", 2, "/x.d/log.2"},
        {"/x/a.b.txt", 3, "/x/a.b.3.txt"},
    };
    for (const auto& [caminho, geracao, esperado] : nomes) {
        EXPECT_EQ(TArquivoLog::NomeAntigo(QLatin1String(caminho), geracao), QLatin1String(esperado));
    }
}

TEST_F(ConfigIniTeste, ConfiguracoesSemCacheENaSecaoInicializar) {
    // The single-argument forms use the INICIALIZAR section.
    log.SetarNomeArquivoIni(pasta.Arquivo("a.ini"));
    EXPECT_EQ(log.LerArquivoConfiguracaoString("CHAVE"), "");
    log.GravarArquivoConfiguracaoString("CHAVE", QStringLiteral("São Paulo"));
    EXPECT_EQ(log.LerArquivoConfiguracaoString2("INICIALIZAR", "CHAVE"), QStringLiteral("São Paulo"));
    // Values are read from the file on every call, so an edit made outside the object is seen at
    // once.
    pasta.Gravar("a.ini", "[OUTRA]\r\nCHAVE=1\r\n[INICIALIZAR]\r\nCHAVE=mudou\r\n");
    EXPECT_EQ(log.LerArquivoConfiguracaoString("CHAVE"), "mudou");
    // Sections come back in file order, and a section's keys are listed by name.
    EXPECT_EQ(log.ArquivoReadSections(), (QStringList{"OUTRA", "INICIALIZAR"}));
    EXPECT_EQ(log.ArquivoReadSection("OUTRA"), QStringList{"CHAVE"});
}

TEST_F(ConfigIniTeste, ApagarSessaoInexistenteAindaRegistra) {
    log.SetarNomeArquivoIni(pasta.Arquivo("a.ini"));
    // Deleting a section that does not exist still writes the log line.
    log.ApagarSessao("NADA");
    const QStringList linhas = pasta.LerLinhas("LOGSERVER.txt");
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_TRUE(linhas[0].endsWith(" Apagando Sessao NADA"));
}

}  // namespace
