// Cycle length of the running service for 1, 10 and 30 healthy sensors (as a ratio to the floor
// N x 200 ms + 4000 ms), with 30 silent sensors (against N x (200 + 1000 + 200) ms + 4000 ms), and the
// service's resident memory over a run of cycles. Prints rows of the benchmark table:
// "| medição | resultado | meta |". ARVALIS_BENCH_CICLOS sets the length of the memory run (default 300,
// about 50 minutes).
#include <algorithm>
#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "MemoriaProcesso.h"
#include "PreparoServico.h"
#include "ProcessoServico.h"
#include "Simulador.h"

namespace {

// Sensors that stay in range (0..50 °C, 0..100 %).
QByteArray Ini(TProcessoSimulador& simulador, int n) {
    return "[INICIALIZAR]\r\nINICILIZAR=0\r\nTEMPO=60\r\n" +
           PreparoServico::SecoesSimulador(
               simulador, n, QStringLiteral("S"),
               {.temperaturaMinima = 0, .temperaturaMaxima = 50, .umidadeMinima = 0, .umidadeMaxima = 100});
}

// Starts the service against n simulated sensors; waits for "ciclos" cycles (counted by the requests
// sensor 1 received) after the first and returns the mean cycle length in ms. "memoria" receives the
// resident set after the first and after the last cycle measured, "pico" the highest seen in between.
double MedirCiclo(int n, const char* comportamento, int ciclos,
                  std::pair<TMemoriaResidente, TMemoriaResidente>* memoria = nullptr,
                  qint64* pico = nullptr) {
    TProcessoSimulador simulador;
    const QByteArray campos = R"("temperatura":22.5,"comportamento":")" + QByteArray(comportamento) + '"';
    if (!simulador.Iniciar(TProcessoSimulador::CenarioIguais(n, campos))) {
        std::fprintf(stderr, "simulador: %s\n", qPrintable(simulador.Erro()));
        return -1;
    }
    TPastaTeste pasta;
    if (!PreparoServico::Preparar(pasta, Ini(simulador, n))) {
        return -1;
    }
    TProcessoServico servico(pasta, {});  // the daemon, without the log on stderr
    servico.Iniciar();
    // A healthy sensor keeps its connection and gets one request per cycle; a silent one gets a new
    // connection (and one request) per cycle, since every failed read closes it.
    const bool mudo = QByteArray(comportamento) != "normal";
    const auto conexoes = [&] { return mudo ? simulador.ConexoesSensor(1) : simulador.PedidosSensor(1); };
    if (!EsperarAte([&] { return conexoes() >= 1; }, 300000)) {
        return -1;
    }
    int inicio = conexoes();
    EsperarAte([&] { return conexoes() > inicio; }, 300000);  // the start of a cycle
    inicio = conexoes();
    QElapsedTimer relogio;
    relogio.start();
    const qint64 pid = servico.Processo().processId();
    if (memoria) {
        memoria->first = MemoriaResidente(pid);
    }
    EsperarAte(
        [&] {
            if (pico) {
                *pico = std::max(*pico, MemoriaKb(pid));
            }
            return conexoes() >= inicio + ciclos;
        },
        std::max(3600000, ciclos * 60000));
    const double ms = static_cast<double>(relogio.elapsed()) / (conexoes() - inicio);
    if (memoria) {
        memoria->second = MemoriaResidente(pid);
    }
    servico.Terminar();
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication aplicacao(argc, argv);
    const int ciclosMemoria = qEnvironmentVariableIntValue("ARVALIS_BENCH_CICLOS") > 0
                                  ? qEnvironmentVariableIntValue("ARVALIS_BENCH_CICLOS")
                                  : 300;
    for (int n : {1, 10, 30}) {
        const double piso = n * 200.0 + 4000.0;
        const double ms = MedirCiclo(n, "normal", 3);
        std::printf("| ciclo, %d sensores normais | %.0f ms (%.3f do piso %.0f ms) | até 1,05 do piso |\n", n,
                    ms, ms / piso, piso);
        std::fflush(stdout);
    }
    {
        const double limite = 30 * (200.0 + 1000.0 + 200.0) + 4000.0;
        const double ms = MedirCiclo(30, "sem_resposta", 1);
        std::printf("| ciclo, 30 sensores mudos | %.0f ms | até %.0f ms |\n", ms, limite);
        std::fflush(stdout);
    }
    {
        std::pair<TMemoriaResidente, TMemoriaResidente> memoria;
        qint64 pico = 0;
        MedirCiclo(30, "normal", ciclosMemoria, &memoria, &pico);
        const auto mib = [](qint64 kib) { return double(kib) / 1024.0; };
        std::printf(
            "| memória residente, 30 sensores, ciclo 1 e ciclo %d | %.1f MiB e %.1f MiB, pico %.1f MiB "
            "(própria "
            "%.1f MiB, código de programas e bibliotecas %.1f MiB) | < 32 MiB, sem crescer |\n",
            ciclosMemoria + 1, mib(memoria.first.total), mib(memoria.second.total), mib(pico),
            mib(memoria.second.propria), mib(memoria.second.arquivos));
    }
    return 0;
}
