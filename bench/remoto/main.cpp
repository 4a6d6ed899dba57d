// bench_remoto [--segundos S] [--sem-cabecalho]
// GetGridPrincipal with 30 sensors through the real TLS listener on loopback, for 1, 10 and 50
// concurrent clients calling back to back (each its own connection and thread), then 50 clients at ten
// calls a second each: median and 99th-percentile latency and calls per second. Prints one Markdown
// table; --sem-cabecalho prints only its rows.

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include "ConexaoRemotaCliente.h"
#include "ServicoBench.h"
#include "UntClientMethods.h"
#include "UntConfigIni.h"
#include "UntContainer.h"

namespace {

struct TMedicao {
    std::vector<double> latenciasMs;
    qint64 duracaoNs = 0;
    int falhas = 0;
};

// One client: calls until the deadline, back to back or one every "intervaloNs"; latencies in ms.
void Cliente(quint16 porta, qint64 ateNs, qint64 intervaloNs, const QElapsedTimer& relogio,
             std::vector<double>* latencias, int* falhas) {
    try {
        TParametrosConexao p;
        p.porta = porta;
        TConexaoRemotaCliente conexao(p);
        conexao.Conectar();
        TServerMethodsClient proxy(conexao);
        while (relogio.nsecsElapsed() < ateNs) {
            const qint64 inicio = relogio.nsecsElapsed();
            if (!proxy.GetGridPrincipal()) {
                ++*falhas;
            }
            latencias->push_back(double(relogio.nsecsElapsed() - inicio) / 1e6);
            const qint64 espera = inicio + intervaloNs - relogio.nsecsElapsed();
            if (espera > 0) {
                QThread::usleep(static_cast<unsigned long>(espera / 1000));
            }
        }
    } catch (const std::exception& e) {
        ++*falhas;
        std::fprintf(stderr, "cliente: %s\n", e.what());
    }
}

TMedicao Medir(quint16 porta, int clientes, double segundos, qint64 intervaloNs = 0) {
    QElapsedTimer relogio;
    relogio.start();
    const qint64 ateNs = relogio.nsecsElapsed() + qint64(segundos * 1e9);
    std::vector<std::vector<double>> latencias(clientes);
    std::vector<int> falhas(clientes, 0);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < clientes; ++i) {
        threads.emplace_back(QThread::create(Cliente, porta, ateNs, intervaloNs, std::cref(relogio),
                                             &latencias[i], &falhas[i]));
        threads.back()->start();
    }
    for (auto& t : threads) {
        t->wait();
    }
    TMedicao m;
    m.duracaoNs = relogio.nsecsElapsed();
    for (int i = 0; i < clientes; ++i) {
        m.latenciasMs.insert(m.latenciasMs.end(), latencias[i].begin(), latencias[i].end());
        m.falhas += falhas[i];
    }
    std::sort(m.latenciasMs.begin(), m.latenciasMs.end());
    return m;
}

double Percentil(const std::vector<double>& ordenadas, double p) {
    if (ordenadas.empty()) {
        return 0;
    }
    const size_t i = std::min(ordenadas.size() - 1, size_t(p * double(ordenadas.size() - 1) + 0.5));
    return ordenadas[i];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    double segundos = 3;
    const int i = int(a.indexOf("--segundos"));
    if (i > 0 && i + 1 < a.size()) {
        segundos = std::max(0.2, a[i + 1].toDouble());
    }
    QTemporaryDir pasta;  // the listener's log goes to a throwaway folder
    TConfigIni log;
    log.SetarCaminhoArquivo(pasta.path() + "/");
    log.SetTipoArquivoLog(1);
    TConfiguracaoRemota cfg;
    cfg.porta = 0;
    cfg.endereco = QHostAddress(QHostAddress::LocalHost);
    TServerContainer container(log, cfg);
    if (!container.Escutando()) {
        std::fprintf(stderr, "bench_remoto: não foi possível escutar\n");
        return 1;
    }
    TServicoBench servico(30);
    container.DefinirServico(&servico);
    if (!a.contains("--sem-cabecalho")) {
        std::printf("| medição | clientes | chamadas | p50 (ms) | p99 (ms) | chamadas/s | falhas |\n");
        std::printf("|---|---|---|---|---|---|---|\n");
    }
    const auto imprimir = [](const char* medicao, int clientes, const TMedicao& m) {
        std::printf("| %s | %d | %zu | %.3f | %.3f | %.0f | %d |\n", medicao, clientes, m.latenciasMs.size(),
                    Percentil(m.latenciasMs, 0.50), Percentil(m.latenciasMs, 0.99),
                    double(m.latenciasMs.size()) / (double(m.duracaoNs) / 1e9), m.falhas);
        std::fflush(stdout);
    };
    // Back to back: the most the listener serves (the latency is then the queue the clients build).
    for (int clientes : {1, 10, 50}) {
        imprimir("remoto GetGridPrincipal 30 sensores", clientes,
                 Medir(container.Porta(), clientes, segundos));
    }
    // Paced: 50 clients asking ten times a second each, ten times what a client window asks.
    imprimir("remoto GetGridPrincipal 30 sensores, 10 chamadas/s por cliente", 50,
             Medir(container.Porta(), 50, segundos, 100'000'000));
    container.DefinirServico(nullptr);
    return 0;
}
