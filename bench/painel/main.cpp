// ArvalisPainel (offscreen) against a running ArvalisServico reading 30 simulated sensors: the time from
// starting the client to its first filled grid on the screen (median of 5 starts), and the client's
// resident memory after 10 and after 300 grid refreshes (refresh every 10 ms, rows walked 1 ms apart
// instead of 250 ms). Prints rows of the benchmark table
// "| medição | resultado | meta |".
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include "PreparoServico.h"
#include "ProcessoServico.h"
#include "Simulador.h"

namespace {

constexpr int kSensores = 30;
constexpr int kRefrescos = 300;

QByteArray Cenario() {
    QByteArray json = R"({"rede":"auto","sensores":[)";
    for (int i = 1; i <= kSensores; ++i) {
        json += QStringLiteral(R"(%1{"numero":%2,"temperatura":22.5,"umidade":55})")
                    .arg(i > 1 ? "," : "")
                    .arg(i)
                    .toLatin1();
    }
    return json + "]}";
}

QByteArray Ini(TProcessoSimulador& simulador) {
    QByteArray ini = "[INICIALIZAR]\r\nINICILIZAR=0\r\nTEMPO=0\r\n";
    for (int i = 1; i <= kSensores; ++i) {
        ini += QStringLiteral(
                   "[SENSOR%1]\r\nNOMESENSOR=Camara %1\r\nTEMPERATURAMINIMA=0\r\nTEMPERATURAMAXIMA=50\r\n"
                   "UMIDADEMINIMA=0\r\nUMIDADEMAXIMA=100\r\nIP=%2\r\nPORTA=8204\r\nSTATUS=S\r\n")
                   .arg(i)
                   .arg(simulador.EnderecoSensor(i))
                   .toLatin1();
    }
    return ini;
}

quint16 PortaLivre() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

qint64 MemoriaKb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& linha : status.readAll().split('\n')) {
        if (linha.startsWith("VmRSS:")) {
            return linha.mid(6).simplified().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

// The client as a child process that reports each finished grid refresh on stdout ("GRADE n").
class TCliente {
  public:
    TCliente(const TPastaTeste& pasta, int gradeMs) {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("QT_QPA_PLATFORM", "offscreen");
        ambiente.insert("ARVALIS_PASTA", pasta.Caminho());
        ambiente.insert("XDG_RUNTIME_DIR", m_sessao.path());
        ambiente.insert("ARVALIS_PAINEL_MARCAR_GRADE", "1");
        ambiente.insert("ARVALIS_PAINEL_PASSO_MS", "1");
        if (gradeMs > 0) {
            ambiente.insert("ARVALIS_PAINEL_GRADE_MS", QString::number(gradeMs));
        }
        m_processo.setProcessEnvironment(ambiente);
        m_processo.setStandardErrorFile(QProcess::nullDevice());  // Qt's offscreen notes, not figures
    }
    ~TCliente() {
        m_processo.terminate();
        if (!m_processo.waitForFinished(10000)) {
            m_processo.kill();
            m_processo.waitForFinished(10000);
        }
    }
    void Iniciar() { m_processo.start(QStringLiteral(ARVALIS_BINARIOS "/client/ArvalisPainel"), {}); }
    // Waits until refresh n has finished (0: the start-up's filled grid is shown); false when the client
    // ended or the limit passed.
    bool EsperarRefresco(int n, int limiteMs = 300000) {
        const QDeadlineTimer prazo(limiteMs);
        while (m_ultimo < n && !prazo.hasExpired() &&
               (m_processo.state() != QProcess::NotRunning || m_processo.bytesAvailable() > 0)) {
            if (!m_processo.canReadLine()) {
                m_processo.waitForReadyRead(100);
                continue;
            }
            const QByteArray linha = m_processo.readLine().trimmed();
            if (linha.startsWith("GRADE ")) {
                m_ultimo = linha.mid(6).toInt();
            }
        }
        return m_ultimo >= n;
    }
    qint64 Pid() const { return m_processo.processId(); }

  private:
    QTemporaryDir m_sessao;
    QProcess m_processo;
    int m_ultimo = -1;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication aplicacao(argc, argv);
    TProcessoSimulador simulador;
    if (!simulador.Iniciar(Cenario())) {
        std::fprintf(stderr, "simulador: %s\n", qPrintable(simulador.Erro()));
        return 1;
    }
    TPastaTeste pasta;
    if (!PreparoServico::Preparar(pasta, Ini(simulador))) {
        return 1;
    }
    const QByteArray acesso =
        "CHAVEACESSO=chave da medicao\r\nPORTAREMOTA=" + QByteArray::number(PortaLivre()) + "\r\n";
    pasta.Gravar("ArvalisServico.ini", "[INICIALIZAR]\r\n" + acesso);
    pasta.Gravar("ArvalisPainel.ini", "[INICIALIZAR]\r\nDEBUGSERVICO=1\r\n" + acesso);
    TProcessoServico servico(pasta);
    if (!servico.Iniciar() || !servico.EsperarLog("Iniciado ", 120000)) {
        std::fprintf(stderr, "serviço não iniciou: %s\n", qPrintable(servico.Stderr()));
        return 1;
    }
    // Every sensor read once and the second cycle begun: the grid the client loads is complete.
    if (!EsperarAte([&] { return simulador.PedidosSensor(1) >= 2; }, 300000)) {
        std::fprintf(stderr, "o serviço não leu os sensores\n");
        return 1;
    }

    std::vector<qint64> tempos;
    for (int i = 0; i < 5; ++i) {
        TCliente cliente(pasta, 0);
        QElapsedTimer relogio;
        relogio.start();
        cliente.Iniciar();
        if (!cliente.EsperarRefresco(0, 120000)) {
            std::fprintf(stderr, "o cliente não preencheu a grade\n");
            return 1;
        }
        tempos.push_back(relogio.elapsed());
    }
    std::sort(tempos.begin(), tempos.end());
    std::printf(
        "| painel, início até a 1ª grade, %d sensores (mediana de 5) | %lld ms (mín. %lld, máx. %lld) | "
        "< 1 s + resposta do serviço |\n",
        kSensores, static_cast<long long>(tempos[2]), static_cast<long long>(tempos.front()),
        static_cast<long long>(tempos.back()));
    std::fflush(stdout);

    TCliente cliente(pasta, 10);
    cliente.Iniciar();
    if (!cliente.EsperarRefresco(10)) {
        std::fprintf(stderr, "o cliente parou antes de 10 atualizações\n");
        return 1;
    }
    const qint64 antes = MemoriaKb(cliente.Pid());
    if (!cliente.EsperarRefresco(kRefrescos)) {
        std::fprintf(stderr, "o cliente parou antes de %d atualizações\n", kRefrescos);
        return 1;
    }
    const qint64 depois = MemoriaKb(cliente.Pid());
    std::printf(
        "| painel, memória residente na atualização 10 e %d | %lld KiB e %lld KiB | < 80 MiB, sem crescer "
        "|\n",
        kRefrescos, static_cast<long long>(antes), static_cast<long long>(depois));
    servico.Terminar();
    return 0;
}
