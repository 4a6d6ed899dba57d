// ArvalisPainel against a running ArvalisServico reading 30 simulated sensors, with January's one-minute
// readings of the 30 sensors in its readings database:
// - the time from starting the client (a child process, offscreen) to its first filled grid on the
//   screen (median of 5 starts), and the client's resident memory after 10 and after 300 grid refreshes
//   (refresh every 10 ms, rows walked 1 ms apart instead of 250 ms);
// - the client's main window in this process (offscreen, the usual 1 s refresh and 250 ms walk): the
//   longest stall of its event loop while (a) the sensors' clocks are updated, (b) the service is held
//   with SIGSTOP for 40 s, (c) the rows of a 31-day report are fetched.
// Prints rows of the benchmark table "| medição | resultado | meta |".
#include <csignal>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "BuscaRelatorio.h"
#include "ConexaoBanco.h"
#include "ControleServico.h"
#include "FRMPrincipal.h"
#include "LeiturasAno.h"
#include "../apoio/MemoriaProcesso.h"  // the bench's (the client has a header of that name too)
#include "PortaLivre.h"
#include "PreparoServico.h"
#include "ProcessoServico.h"
#include "SessaoServico.h"
#include "SemServico.h"
#include "Simulador.h"
#include "UntIdioma.h"

namespace {

constexpr int kSensores = 30;
constexpr int kRefrescos = 300;
constexpr int kMetaPausaMs = 50;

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

// The longest gap between two ticks of a 5 ms timer on the window's thread: how long its event loop
// stood still.
class TMedidorPausa {
  public:
    TMedidorPausa() {
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_maior = std::max(m_maior, m_relogio.restart()); });
        m_timer.start(5);
        m_relogio.start();
    }
    void Zerar() {
        m_maior = 0;
        m_relogio.restart();
    }
    qint64 Maior() const { return std::max(m_maior, m_relogio.elapsed()); }

  private:
    QTimer m_timer;
    QElapsedTimer m_relogio;
    qint64 m_maior = 0;
};

bool Esperar(const std::function<bool()>& condicao, int limiteMs) {
    const QDeadlineTimer prazo(limiteMs);
    while (!condicao() && !prazo.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return condicao();
}

void Linha(const char* medicao, qint64 pausaMs, const QString& detalhe) {
    std::printf("| painel, maior pausa da janela %s | %lld ms%s | < %d ms |\n", medicao,
                static_cast<long long>(pausaMs), qPrintable(detalhe), kMetaPausaMs);
    std::fflush(stdout);
}

// The three stalls, with the main window in this process.
int Pausas(const TPastaTeste& pasta, TProcessoServico& servico) {
    qputenv("ARVALIS_PASTA", pasta.Caminho().toUtf8());
    UntIdioma::DefinirRespostaMensagem([](QMessageBox&) { return QMessageBox::Ok; });
    TFRMPrincipal janela(std::make_unique<TSemServico>());
    std::optional<bool> iniciada;
    QObject::connect(&janela, &TFRMPrincipal::Iniciada, [&](bool ok) { iniciada = ok; });
    janela.show();
    janela.Iniciar();
    if (!Esperar([&] { return iniciada.has_value(); }, 120000) || !*iniciada) {
        std::fprintf(stderr, "a janela não iniciou\n");
        return 1;
    }
    Esperar([&] { return janela.Refrescos() >= 1; }, 120000);
    TSessaoServico& sessao = janela.Sessao();
    TMedidorPausa medidor;

    // (a) The clock update of the 30 sensors: minutes for the service, nothing for the window.
    QElapsedTimer relogio;
    relogio.start();
    medidor.Zerar();
    auto horario = sessao.Chamar([](TServerMethodsClient& p) { return p.SetAtualizarHorario(); });
    if (!Esperar([&] { return horario.isFinished(); }, 900000)) {
        std::fprintf(stderr, "a atualização de horário não terminou\n");
        return 1;
    }
    const qint64 pausaHorario = medidor.Maior();
    int resposta = 0;
    try {
        resposta = horario.result();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "atualização de horário: %s\n", e.what());
    }
    Linha("durante a atualização de horário de 30 sensores", pausaHorario,
          QStringLiteral(" (%1 s, resposta %2)").arg(relogio.elapsed() / 1000.0, 0, 'f', 1).arg(resposta));

    // (c) The rows of the 31-day report of one sensor.
    PedidoRelatorio::TParametros p;
    p.separadorDecimal = QStringLiteral(",");
    p.formatoData = QStringLiteral("dd/mm/yyyy");
    p.formatoHora = QStringLiteral("hh:nn");
    p.sensor = 7;
    p.inicio = QDate(LeiturasAno::kAno, 1, 1);
    p.fim = QDate(LeiturasAno::kAno, 1, 31);
    relogio.restart();
    medidor.Zerar();
    auto relatorio =
        sessao.Chamar([p](TServerMethodsClient& proxy) { return BuscaRelatorio::Buscar(proxy, p); });
    if (!Esperar([&] { return relatorio.isFinished(); }, 300000)) {
        std::fprintf(stderr, "o relatório não chegou\n");
        return 1;
    }
    const qint64 pausaRelatorio = medidor.Maior();
    int linhas = 0;
    try {
        linhas = relatorio.result() ? relatorio.result()->QuantidadeLinhas() : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "relatório: %s\n", e.what());
    }
    Linha("enquanto chegam as linhas do relatório de 31 dias", pausaRelatorio,
          QStringLiteral(" (%1 linhas em %2 ms)").arg(linhas).arg(relogio.elapsed()));

    // (b) The service held for 40 s: the calls wait, time out, the connection is lost and retried.
    const qint64 pid = servico.Processo().processId();
    medidor.Zerar();
    ::kill(static_cast<pid_t>(pid), SIGSTOP);
    Esperar([] { return false; }, 40000);
    const qint64 pausaParado = medidor.Maior();
    ::kill(static_cast<pid_t>(pid), SIGCONT);
    const bool voltou = Esperar([&] { return janela.Conectado(); }, 180000);
    Linha("com o serviço parado (SIGSTOP) por 40 s", pausaParado,
          voltou ? QString() : QStringLiteral(" (não reconectou)"));
    UntIdioma::DefinirRespostaMensagem({});
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacao(argc, argv);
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
    try {  // closed again before the service opens the file
        TConexaoBanco leituras(
            QStringLiteral("leituras-bench-painel"),
            TParametrosBanco{pasta.Arquivo(QStringLiteral("Termometro.gdb")), "SYSDBA", ""});
        LeiturasAno::Preencher(leituras, kSensores, 1, 1, "painel");
        leituras.Fechar();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "leituras de janeiro: %s\n", e.what());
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
        "< 300 ms |\n",
        kSensores, static_cast<long long>(tempos[2]), static_cast<long long>(tempos.front()),
        static_cast<long long>(tempos.back()));
    std::fflush(stdout);

    {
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
            "| painel, memória residente na atualização 10 e %d | %lld KiB e %lld KiB | < 40 MiB, sem "
            "crescer |\n",
            kRefrescos, static_cast<long long>(antes), static_cast<long long>(depois));
        std::fflush(stdout);
    }

    const int r = Pausas(pasta, servico);
    servico.Terminar();
    return r;
}
