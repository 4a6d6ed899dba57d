#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include "CertificadosTeste.h"
#include "ClienteHttpTeste.h"
#include "DiscoCheio.h"
#include "PortaLivre.h"
#include "PreparoServico.h"
#include "ProcessoServico.h"
#include "ServidorSmtpTeste.h"
#include "Simulador.h"

namespace {

constexpr int kLimiteMs = 240000;

// A sample of the service's /metrics, or -1 when it is not there.
double Metrica(quint16 porta, const QString& amostra) {
    const TRespostaQt r = GetQt(porta, QStringLiteral("/metrics"));
    const QRegularExpression linha("^" + QRegularExpression::escape(amostra) + R"( (\S+)$)",
                                   QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = linha.match(QString::fromUtf8(r.corpo));
    return r.status == 200 && m.hasMatch() ? m.captured(1).toDouble() : -1;
}

// Regression: with the program folder on a full file system the log writer raised inside the recording
// step's error handling, the exception ended every cycle before its alert steps, and no alert mail went
// out for minutes although the mail server was reachable; /metrics stood still, a log line was left
// torn, nothing in the log told of the outage afterwards, and a stop then never ended.
//
// Here the service runs on a 20 MiB tmpfs of its own with aiosmtpd on loopback. With the disk full, the
// sensor leaves its range: the alert mail arrives, /metrics keeps moving and counts the lost log lines.
// Space comes back: the next log entry is preceded by one whole line telling how long writing failed.
// The disk is filled again and SIGTERM ends the service at once.
TEST(DiscoCheio, AlarmeSaiComODiscoCheioEOLogContaAInterrupcao) {
    TDiscoCheio disco(20 * 1024 * 1024);
    if (!disco.Montado()) {
        GTEST_SKIP() << disco.Erro().toStdString();
    }
    TPastaTeste pasta(disco.Caminho());
    TProcessoSimulador simulador;
    // Sensor 1 answers; 2 to 9 report probe failures, so every cycle logs a few lines.
    QString cenario =
        QStringLiteral(R"({"rede":"auto","sensores":[{"numero":1,"temperatura":23.5,"umidade":61})");
    for (int n = 2; n <= 9; ++n) {
        cenario += QStringLiteral(R"(,{"numero":%1,"comportamento":"falha_sonda"})").arg(n);
    }
    ASSERT_TRUE(simulador.Iniciar((cenario + "]}").toUtf8())) << simulador.Erro().toStdString();
    TCertificadosTeste certificados;
    TServidorSmtpTeste smtp(certificados, TServidorSmtpTeste::TOpcoes{});
    ASSERT_TRUE(smtp.Iniciar()) << smtp.Stderr().toStdString();
    const quint16 portaWeb = PortaLivre();
    const quint16 portaRemota = PortaLivre();
    ASSERT_TRUE(portaWeb && portaRemota);
    const QByteArray ini =
        QStringLiteral(
            "[INICIALIZAR]\r\nINICILIZAR=0\r\nTEMPO=0\r\nLOGTEMPTXT=SIM\r\nNOTIFICAREMAIL=SIM\r\n"
            "SMTPSERVER=127.0.0.1\r\nSMTPPORTA=%1\r\nEMAILDEPAD=alarme@exemplo.com\r\n"
            "SERVIDORWWW=SIM\r\nPORTASERVWWW=%2\r\n"
            "[Ana]\r\nEMAIL=ana@exemplo.com\r\n")
            .arg(smtp.Porta())
            .arg(portaWeb)
            .toLatin1() +
        PreparoServico::SecoesSimulador(
            simulador, 9, QStringLiteral("Camara "),
            {.temperaturaMinima = 18, .temperaturaMaxima = 30, .umidadeMinima = 1, .umidadeMaxima = 99});
    ASSERT_TRUE(PreparoServico::Preparar(pasta, ini));
    pasta.Gravar("ArvalisServico.ini",
                 QStringLiteral("[INICIALIZAR]\r\nPORTAREMOTA=%1\r\n").arg(portaRemota).toLatin1());

    TProcessoServico servico(pasta);
    ASSERT_TRUE(servico.IniciarEEsperar(kLimiteMs)) << servico.Stderr().toStdString();
    const QString ciclo = QStringLiteral("arvalis_ultimo_ciclo_timestamp_segundos");
    ASSERT_TRUE(EsperarAte([&] { return Metrica(portaWeb, ciclo) > 0; }, kLimiteMs));

    ASSERT_TRUE(disco.Encher());
    ASSERT_TRUE(simulador.Executar("SENSOR 1 TEMPERATURA 35"));
    ASSERT_TRUE(EsperarAte(
        [&] {
            for (const TEventoSmtp& m : smtp.Mensagens()) {
                if (m.dados.contains("Camara 1 atingiu")) {
                    return true;
                }
            }
            return false;
        },
        kLimiteMs))
        << servico.Stderr().toStdString();
    // The cycles go on: their end moves on /metrics, which counts the entries the log could not take.
    const double cicloCheio = Metrica(portaWeb, ciclo);
    ASSERT_GT(cicloCheio, 0);
    EXPECT_TRUE(EsperarAte([&] { return Metrica(portaWeb, ciclo) > cicloCheio; }, kLimiteMs));
    const QString falhasLog = QStringLiteral("arvalis_log_falhas_total{arquivo=\"LOGSERVER.txt\"}");
    EXPECT_TRUE(EsperarAte([&] { return Metrica(portaWeb, falhasLog) > 0; }, kLimiteMs));

    // Space again; a connection to the remote interface makes the next log entry.
    disco.Esvaziar();
    QTcpSocket conexao;
    conexao.connectToHost(QHostAddress::LocalHost, portaRemota);
    ASSERT_TRUE(
        servico.EsperarLog(QStringLiteral("[ERRO no log]: o log não pôde ser gravado por "), kLimiteMs));
    const QRegularExpression retomada(
        R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d:\d{3} \[ERRO no log\]: o log não pôde ser gravado por .+ \(de )"
        R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d a \d\d/\d\d/\d{4} \d\d:\d\d:\d\d\), \d+ entrada\(s\) perdida\(s\): .+$)");
    const QStringList linhas = pasta.LerLinhas(QStringLiteral("LOGSERVER.txt"));
    const QStringList avisos = linhas.filter(QStringLiteral("[ERRO no log]"));
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(retomada.match(avisos.first()).hasMatch()) << avisos.first().toStdString();
    EXPECT_TRUE(pasta.LerBytes(QStringLiteral("LOGSERVER.txt")).endsWith("\r\n"));

    // A stop with the log unable to grow ends as quickly as any other.
    ASSERT_TRUE(disco.Encher());
    EXPECT_EQ(servico.Terminar(60000), 0) << servico.Stderr().toStdString();
}

// Regression: with the log at a file-size limit (RLIMIT_FSIZE, as a unit's LimitFSIZE= sets it) the next
// entry past it ended the service with SIGXFSZ, or a stop waited on a log that could not grow. Such a
// write now fails like one on a full disk: the entry is counted and dropped whole, the cycles go on and
// SIGTERM ends the service at once. The log is made the largest file beforehand, so that only the log
// meets the limit (the databases stay below it).
TEST(DiscoCheio, LogNoLimiteDeTamanhoNaoParaOServicoNemASuaParada) {
    TPastaTeste pasta;
    const quint16 portaWeb = PortaLivre();
    const quint16 portaRemota = PortaLivre();
    ASSERT_TRUE(portaWeb && portaRemota);
    ASSERT_TRUE(PreparoServico::Preparar(
        pasta,
        PreparoServico::IniSemSensores() +
            QStringLiteral("TEMPO=0\r\nSERVIDORWWW=SIM\r\nPORTASERVWWW=%1\r\n").arg(portaWeb).toLatin1()));
    pasta.Gravar(
        "ArvalisServico.ini",
        QStringLiteral("[INICIALIZAR]\r\nPORTAREMOTA=%1\r\nLOGTAMANHOMB=64\r\n").arg(portaRemota).toLatin1());
    QByteArray antigas;
    for (int i = 0; antigas.size() < 8 * 1024 * 1024; ++i) {
        antigas += "01/01/2026 00:00:00:000 entrada antiga " + QByteArray::number(i) + "\r\n";
    }
    pasta.Gravar("LOGSERVER.txt", antigas);

    TProcessoServico servico(pasta);
    ASSERT_TRUE(servico.IniciarEEsperar(kLimiteMs)) << servico.Stderr().toStdString();
    const QString ciclo = QStringLiteral("arvalis_ultimo_ciclo_timestamp_segundos");
    ASSERT_TRUE(EsperarAte([&] { return Metrica(portaWeb, ciclo) > 0; }, kLimiteMs));
    const qint64 limite = QFileInfo(pasta.Arquivo("LOGSERVER.txt")).size();
    ASSERT_EQ(QProcess::execute(QStringLiteral("prlimit"),
                                {QStringLiteral("--pid"), QString::number(servico.Processo().processId()),
                                 QStringLiteral("--fsize=%1").arg(limite)}),
              0);

    // A connection to the remote interface makes the next log entry, which cannot be written.
    QTcpSocket conexao;
    conexao.connectToHost(QHostAddress::LocalHost, portaRemota);
    const QString falhasLog = QStringLiteral("arvalis_log_falhas_total{arquivo=\"LOGSERVER.txt\"}");
    EXPECT_TRUE(EsperarAte([&] { return Metrica(portaWeb, falhasLog) > 0; }, kLimiteMs))
        << servico.Stderr().toStdString();
    const double cicloNoLimite = Metrica(portaWeb, ciclo);
    EXPECT_TRUE(EsperarAte([&] { return Metrica(portaWeb, ciclo) > cicloNoLimite; }, kLimiteMs));
    ASSERT_EQ(servico.Processo().state(), QProcess::Running) << servico.Stderr().toStdString();
    EXPECT_EQ(servico.Terminar(60000), 0) << servico.Stderr().toStdString();
    EXPECT_TRUE(pasta.LerBytes(QStringLiteral("LOGSERVER.txt")).endsWith("\r\n"));
}

}  // namespace
