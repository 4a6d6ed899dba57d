// bench_exportacao [--meses N]
// With the readings database holding N months (12 unless told) of one-minute readings for 30 sensors,
// served by the real TLS listener: GetRelatorio_Temp_Umid for one sensor over the 31 days of January
// (the whole remote call), that table to PDF and to CSV and the temperature chart to PDF by the report
// engine with the shipped layouts, and the preview of the table opened up to its first drawn page; then
// arvalis-relatorio exporting that PDF from a process of its own: its peak memory, and the service's
// memory during the call over its resting size. Medians of several runs, with the processor time of
// this process beside the wall clock (on a shared machine the wall clock also counts the others).
// Prints rows of the benchmark table, "| medição | resultado | meta |"; progress goes to stderr.

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "BuscaRelatorio.h"
#include "ConexaoBanco.h"
#include "ConexaoRemotaCliente.h"
#include "FusoHorario.h"
#include "LeiturasAno.h"
#include "LeitorLayout.h"
#include "MemoriaProcesso.h"
#include "MotorRelatorio.h"
#include "PaginasRelatorio.h"
#include "PreviaRelatorio.h"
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

struct TTempo {
    double ms = 0;
    double cpu = 0;
};

// Median wall-clock and processor times of "vezes" runs.
TTempo Mediana(int vezes, const std::function<void()>& f) {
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
    return {tempos[tempos.size() / 2], cpus[cpus.size() / 2]};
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
    p.sensor = 7;
    p.inicio = QDateTime(QDate(kAno, 1, 1), QTime(0, 0));
    p.fim = QDateTime(QDate(kAno, 1, 31), QTime(23, 59, 59));
    p.local = QLocale(QLocale::Portuguese, QLocale::Brazil);
    p.intervaloGravacaoS = 60;
    return p;
}

qint64 CampoStatusKb(const char* campo) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& linha : status.readAll().split('\n')) {
        if (linha.startsWith(campo)) {
            return linha.mid(qstrlen(campo)).simplified().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

// arvalis-relatorio exporting January of sensor 7 to "saida" from a process of its own.
void Exportar(quint16 porta, const QString& pastaPrograma, const QStringList& saida) {
    QProcess p;
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(QStringLiteral("ARVALIS_PASTA"), pastaPrograma);
    amb.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(amb);
    p.start(QStringLiteral(ARVALIS_RELATORIO_EXE),
            QStringList{"--porta", QString::number(porta), "--tipo", "leituras", "--sensor", "7", "--de",
                        QStringLiteral("01/01/%1").arg(kAno), "--ate", QStringLiteral("31/01/%1").arg(kAno)} +
                saida);
    // The service answers on this thread's event loop: wait without blocking it.
    QEventLoop laco;
    QObject::connect(&p, &QProcess::finished, &laco, &QEventLoop::quit);
    QTimer::singleShot(300000, &laco, &QEventLoop::quit);
    if (p.state() != QProcess::NotRunning) {
        laco.exec();
    }
    if (p.state() != QProcess::NotRunning || p.exitCode() != 0) {
        throw std::runtime_error("arvalis-relatorio falhou: " + p.readAllStandardError().toStdString());
    }
}

// The service's memory (this process without the client) while arvalis-relatorio exports the month,
// over its resting size; and the exporter's own peak.
struct TMemoria {
    double servicoRepousoMb = 0;
    double servicoAcimaMb = 0;
    double exportadorMb = 0;
};

TMemoria MedirMemoria(quint16 porta, const QString& pasta) {
    Exportar(porta, pasta, {"--csv", "/dev/null"});  // warms the database and the service's code
    TMemoria m;
    const qint64 repouso = CampoStatusKb("VmRSS:");
    QFile limpar(QStringLiteral("/proc/self/clear_refs"));
    if (limpar.open(QIODevice::WriteOnly)) {
        limpar.write("5");  // the peak starts again from here
        limpar.close();
    }
    Exportar(porta, pasta, {"--pdf", pasta + QStringLiteral("/janeiro.pdf")});
    m.servicoRepousoMb = repouso / 1024.0;
    m.servicoAcimaMb = (CampoStatusKb("VmHWM:") - repouso) / 1024.0;
    rusage uso{};
    getrusage(RUSAGE_CHILDREN, &uso);
    m.exportadorMb = uso.ru_maxrss / 1024.0;
    return m;
}

// The preview of the table opened: laid out, shown, and its first page drawn.
void AbrirPrevia(TMotorRelatorio& motor) {
    TPreviaRelatorio previa(motor);
    bool desenhada = false;
    QObject::connect(previa.Paginas(), &TPaginasRelatorio::PaginaDesenhada, [&] { desenhada = true; });
    previa.show();
    QElapsedTimer limite;
    limite.start();
    while (!desenhada && limite.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    if (!desenhada) {
        throw std::runtime_error("a prévia não desenhou a primeira página");
    }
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

        const TMemoria memoria = MedirMemoria(container.Porta(), pasta.path());

        TTabelaRemota tabela, grafico;
        Buscar(container.Porta(), TipoRelatorio::Leituras);  // warms this process's side
        const TTempo chamada =
            Mediana(5, [&] { tabela = Buscar(container.Porta(), TipoRelatorio::Leituras); });
        grafico = Buscar(container.Porta(), TipoRelatorio::Graficos);

        TMotorRelatorio motorTabela(
            LeitorLayout::Carregar(QStringLiteral(ARVALIS_MODELOS) + "RelTemperaturaUmidade.xml"), tabela,
            Pedido(TipoRelatorio::Leituras));
        int paginas = 0;
        const TTempo pdf = Mediana(
            3, [&] { paginas = motorTabela.ExportarPdf(pasta.filePath(QStringLiteral("tabela.pdf"))); });
        const TTempo csv =
            Mediana(5, [&] { motorTabela.ExportarCsv(pasta.filePath(QStringLiteral("tabela.csv"))); });
        const TTempo previa = Mediana(3, [&] { AbrirPrevia(motorTabela); });
        TMotorRelatorio motorGrafico(
            LeitorLayout::Carregar(QStringLiteral(ARVALIS_MODELOS) + "GraficoTemperatura.xml"), grafico,
            Pedido(TipoRelatorio::Graficos));
        const TTempo pdfGrafico =
            Mediana(5, [&] { motorGrafico.ExportarPdf(pasta.filePath(QStringLiteral("grafico.pdf"))); });
        container.DefinirServico(nullptr);

        std::printf(
            "| relatório: chamada remota de 31 dias de 1 sensor (%d leituras), banco com %d meses | %.0f ms, "
            "%.0f ms de CPU | < 200 ms |\n",
            kLinhasJaneiro, meses, chamada.ms, chamada.cpu);
        std::printf(
            "| relatório: tabela de 31 dias em PDF (%d páginas) | %.0f ms, %.0f ms de CPU | < 500 ms |\n",
            paginas, pdf.ms, pdf.cpu);
        std::printf("| relatório: tabela de 31 dias em CSV | %.0f ms, %.0f ms de CPU | < 300 ms |\n", csv.ms,
                    csv.cpu);
        std::printf("| relatório: gráfico de 31 dias em PDF | %.0f ms, %.0f ms de CPU | < 500 ms |\n",
                    pdfGrafico.ms, pdfGrafico.cpu);
        std::printf(
            "| relatório: prévia da tabela de 31 dias aberta (%d páginas) | %.0f ms, %.0f ms de CPU | < 500 "
            "ms |\n",
            paginas, previa.ms, previa.cpu);
        std::printf(
            "| relatório: pico de memória do arvalis-relatorio (PDF de 31 dias) | %.1f MB | < 50 MB |\n",
            memoria.exportadorMb);
        std::printf(
            "| relatório: memória do serviço durante o relatório de 31 dias | +%.1f MB sobre %.1f MB em "
            "repouso | "
            "< 20 MB acima do repouso |\n",
            memoria.servicoAcimaMb, memoria.servicoRepousoMb);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_exportacao: %s\n", e.what());
        return 1;
    }
    return 0;
}
