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
#include <QProcess>
#include <QTemporaryDir>

#include "MemoriaProcesso.h"
#include "PortaLivre.h"
#include "PreparoServico.h"
#include "ProcessoServico.h"
#include "Simulador.h"

namespace {

constexpr int kSensores = 30;
constexpr int kRefrescos = 300;

// Sensors that stay in range (0..50 °C, 0..100 %).
QByteArray Ini(TProcessoSimulador& simulador) {
    return "[INICIALIZAR]\r\nINICILIZAR=0\r\nTEMPO=0\r\n" +
           PreparoServico::SecoesSimulador(
               simulador, kSensores, QStringLiteral("Camara "),
               {.temperaturaMinima = 0, .temperaturaMaxima = 50, .umidadeMinima = 0, .umidadeMaxima = 100});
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
    if (!simulador.Iniciar(
            TProcessoSimulador::CenarioIguais(kSensores, R"("temperatura":22.5,"umidade":55)"))) {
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
    if (!servico.IniciarEEsperar(120000)) {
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
