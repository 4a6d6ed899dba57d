// bench_exportacao [--meses N]
// With the readings database holding N months (12 unless told) of one-minute readings for 30 sensors,
// GetRelatorio_Temp_Umid for one sensor over the 31 days of January through the real TLS listener, then
// that table and the temperature chart rendered to PDF by the report engine with the shipped layouts.
// Medians of several runs; the export times are also given as ratios to the remote call. Prints rows of
// the benchmark table, "| medição | resultado | meta |"; the filling's progress goes to stderr.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include "BuscaRelatorio.h"
#include "ConexaoBanco.h"
#include "ConexaoRemotaCliente.h"
#include "FusoHorario.h"
#include "LeiturasAno.h"
#include "LeitorLayout.h"
#include "MotorRelatorio.h"
#include "ServicoBench.h"
#include "UntClientMethods.h"
#include "UntConfigIni.h"
#include "UntContainer.h"

namespace {

constexpr int kSensores = 30;
using LeiturasAno::kAno;
constexpr int kLinhasJaneiro = 31 * 24 * 60;
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Median wall-clock time of "vezes" runs; the median processor time of the process in "cpu" (on a
// shared machine the wall clock also counts the other programs).
double Mediana(int vezes, const std::function<void()>& f, double* cpu = nullptr) {
    std::vector<double> tempos, cpus;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer relogio;
        relogio.start();
        const double c0 = CpuMs();
        f();
        cpus.push_back(CpuMs() - c0);
        tempos.push_back(relogio.nsecsElapsed() / 1e6);
    }
    std::sort(tempos.begin(), tempos.end());
    std::sort(cpus.begin(), cpus.end());
    if (cpu) {
        *cpu = cpus[cpus.size() / 2];
    }
    return tempos[tempos.size() / 2];
}

TTabelaRemota Buscar(quint16 porta, TipoRelatorio tipo) {
    TConexaoRemotaCliente conexao({QStringLiteral("127.0.0.1"), porta, QString()});
    conexao.Conectar();
    TServerMethodsClient proxy(conexao);
    proxy.DefinirTempoLimite(120000);
    PedidoRelatorio::TParametros p;
    p.separadorDecimal = ",";
    p.formatoData = "dd/mm/yyyy";
    p.formatoHora = "hh:nn";
    p.sensor = 7;
    p.tipo = tipo;
    p.inicio = QDate(kAno, 1, 1);
    p.fim = QDate(kAno, 1, 31);
    auto t = BuscaRelatorio::Buscar(proxy, p);
    if (!t || t->QuantidadeLinhas() != kLinhasJaneiro) {
        throw std::runtime_error("o relatório não trouxe as 44 640 leituras de janeiro");
    }
    return *t;
}

TMotorRelatorio::TPedido Pedido(TipoRelatorio tipo) {
    TMotorRelatorio::TPedido p;
    p.tipo = tipo;
    p.inicio = QDateTime(QDate(kAno, 1, 1), QTime(0, 0));
    p.fim = QDateTime(QDate(kAno, 1, 31), QTime(23, 59, 59));
    p.local = QLocale(QLocale::Portuguese, QLocale::Brazil);
    return p;
}

}  // namespace

int main(int argc, char* argv[]) {
    FusoHorario::LerUmaVez();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int meses = 12;
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--meses")); i >= 0) {
        meses = std::clamp(args.value(i + 1).toInt(), 1, 12);
    }
    QTemporaryDir pasta;
    try {
        const TParametrosBanco p = LeiturasAno::CriarBanco(pasta.path());
        {
            TConexaoBanco conexao(QStringLiteral("exportacao-carga"), p);
            LeiturasAno::Preencher(conexao, kSensores, 1, meses, "exportação");
        }
        TServicoBench servico(kSensores);
        // Each connection of the listener runs on its own thread, with its own database connection.
        servico.DefinirLeituras([p] {
            thread_local std::unique_ptr<TConexaoBanco> conexao;
            if (!conexao) {
                conexao = std::make_unique<TConexaoBanco>(
                    QStringLiteral("exportacao-%1")
                        .arg(reinterpret_cast<quintptr>(QThread::currentThreadId())),
                    p);
            }
            return conexao->Banco();
        });
        TConfigIni log;
        log.SetarCaminhoArquivo(pasta.path() + '/');
        TConfiguracaoRemota c;
        c.porta = 0;
        c.endereco = QHostAddress(QHostAddress::LocalHost);
        TServerContainer container(log, c);
        container.DefinirServico(&servico);

        TTabelaRemota tabela, grafico;
        Buscar(container.Porta(), TipoRelatorio::Leituras);  // warms the caches
        const double msTabela =
            Mediana(5, [&] { tabela = Buscar(container.Porta(), TipoRelatorio::Leituras); });
        const double msGrafico =
            Mediana(5, [&] { grafico = Buscar(container.Porta(), TipoRelatorio::Graficos); });

        TMotorRelatorio motorTabela(
            LeitorLayout::Carregar(QStringLiteral(ARVALIS_MODELOS) + "RelTemperaturaUmidade.xml"), tabela,
            Pedido(TipoRelatorio::Leituras));
        int paginas = 0;
        double cpuTabela = 0, cpuGrafico = 0;
        const double pdfTabela = Mediana(
            3, [&] { paginas = motorTabela.ExportarPdf(pasta.filePath(QStringLiteral("tabela.pdf"))); },
            &cpuTabela);
        TMotorRelatorio motorGrafico(
            LeitorLayout::Carregar(QStringLiteral(ARVALIS_MODELOS) + "GraficoTemperatura.xml"), grafico,
            Pedido(TipoRelatorio::Graficos));
        const double pdfGrafico = Mediana(
            5, [&] { motorGrafico.ExportarPdf(pasta.filePath(QStringLiteral("grafico.pdf"))); }, &cpuGrafico);
        container.DefinirServico(nullptr);

        std::printf(
            "| relatório: tabela de 31 dias de 1 sensor (%d leituras, %d páginas) em PDF, banco com %d "
            "meses | %.0f ms, %.0f ms de CPU (%.1fx a chamada remota de %.0f ms) | < 3000 ms |\n",
            kLinhasJaneiro, paginas, meses, pdfTabela, cpuTabela, pdfTabela / msTabela, msTabela);
        std::printf(
            "| relatório: gráfico de 31 dias de 1 sensor em PDF | %.0f ms, %.0f ms de CPU (%.2fx a chamada "
            "remota de %.0f ms) | < 500 ms |\n",
            pdfGrafico, cpuGrafico, pdfGrafico / msGrafico, msGrafico);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_exportacao: %s\n", e.what());
        return 1;
    }
    return 0;
}
