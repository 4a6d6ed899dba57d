// bench_relatorio [--meses N]
// The service's work for GetRelatorio_Temp_Umid, one sensor over the 31 days of January (44 640
// one-minute readings): the query with its rows written as the JSON text the remote interface sends,
// first while the readings table holds that month alone for 30 sensors, then while it holds N months
// (12 unless told) for 30 sensors. Median of several calls on a warm database, through the remote
// method's own code on a real Firebird file, with the service's time-zone setting. Prints rows of the
// benchmark table, "| medição | resultado | meta |"; the filling's progress goes to stderr.

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "ConexaoBanco.h"
#include "FusoHorario.h"
#include "LeiturasAno.h"
#include "ServicoBench.h"
#include "UntConfigIni.h"
#include "UntServerMethods.h"
#include "VinculoServico.h"

namespace {

constexpr int kSensores = 30;
constexpr int kLinhasEsperadas = 31 * 24 * 60;
constexpr double kMetaMs = 100;
constexpr double kMetaRazao = 2;
// Median time of the January report for sensor 7, after one call that warms the caches.
double MedirMs(TServerMethods& metodos) {
    std::vector<double> tempos;
    for (int i = 0; i < 8; ++i) {
        QElapsedTimer relogio;
        relogio.start();
        const auto texto = metodos.GetRelatorio_Temp_UmidJson(
            {",", "dd/MM/yyyy", "hh:mm", "7", "T", "R", "01/01/2026", "31/01/2026"});
        const double ms = relogio.nsecsElapsed() / 1e6;
        if (!texto || texto->count("],[") + 1 != kLinhasEsperadas) {
            throw std::runtime_error("o relatório não trouxe as 44 640 leituras de janeiro");
        }
        if (i > 0) {
            tempos.push_back(ms);
        }
    }
    std::sort(tempos.begin(), tempos.end());
    return tempos[tempos.size() / 2];
}

int ContarLeituras(TConexaoBanco& conexao) {
    return conexao.Consultar(QStringLiteral("SELECT COUNT(*) FROM TEMPERATURA_UMIDADE"))
        .value(0)
        .value(0)
        .toInt();
}

}  // namespace

int main(int argc, char* argv[]) {
    FusoHorario::LerUmaVez();  // as the service does
    QCoreApplication app(argc, argv);
    int meses = 12;
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--meses")); i >= 0) {
        meses = std::clamp(args.value(i + 1).toInt(), 1, 12);
    }
    QTemporaryDir pasta;
    if (!pasta.isValid()) {
        std::fprintf(stderr, "bench_relatorio: sem pasta temporária\n");
        return 1;
    }
    try {
        TConexaoBanco conexao(QStringLiteral("leituras-bench"), LeiturasAno::CriarBanco(pasta.path()));
        TServicoBench servico(kSensores);
        servico.DefinirLeituras([&conexao] { return conexao.Banco(); });
        TVinculoServico vinculo;
        vinculo.Definir(&servico);
        TConfigIni log;
        log.SetarCaminhoArquivo(pasta.path() + '/');
        TServerMethods metodos(vinculo, log);

        LeiturasAno::Preencher(conexao, kSensores, 1, 1, "relatório");
        const int linhasMes = ContarLeituras(conexao);
        const double umMes = MedirMs(metodos);
        std::printf("| relatório de 31 dias de 1 sensor, tabela com 1 mês (%d leituras) | %.1f ms | — |\n",
                    linhasMes, umMes);
        std::fflush(stdout);

        if (meses > 1) {
            LeiturasAno::Preencher(conexao, kSensores, 2, meses, "relatório");
        }
        const int linhasTodas = ContarLeituras(conexao);
        const double todos = MedirMs(metodos);
        std::printf(
            "| relatório de 31 dias de 1 sensor, tabela com %d meses (%d leituras) | %.1f ms (%.2fx o de "
            "1 mês) | < %.0f ms e até %.0fx |\n",
            meses, linhasTodas, todos, todos / umMes, kMetaMs, kMetaRazao);
        vinculo.Definir(nullptr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_relatorio: %s\n", e.what());
        return 1;
    }
    return 0;
}
