#include "ExecutorServico.h"

#include <cstdio>

#include <QFile>
#include <QScopeGuard>

#include "AplicacaoServico.h"
#include "ConfiguracaoLocal.h"
#include "ConfiguracaoRemota.h"
#include "FRMServicoMonitor.h"
#include "ManipuladorExcecao.h"
#include "NotificadorSystemd.h"
#include "PastaPrograma.h"
#include "ServicoRemotoAdaptador.h"
#include "UntConfigIni.h"
#include "UntContainer.h"

TExecutorServico::TExecutorServico(TAplicacaoServico& aplicacao, bool debugMode)
    : m_aplicacao(aplicacao), m_debugMode(debugMode) {}

int TExecutorServico::Executar() {
    // The remote interface's container comes first and listens at once; until the service object is
    // created its calls fail like any other failure. One log writer serves the whole process.
    const QString pasta = PastaPrograma::Caminho();
    TConfigIni log;
    log.SetarCaminhoArquivo(pasta);
    log.SetTipoArquivoLog(1);
    log.SetEcoStderr(m_debugMode);
    log.SetRotacao(TConfiguracaoLocal(pasta).RotacaoLog());
    // A log that can never be opened (a folder in its place, no permission) is a wrong installation: say so
    // and do not start. A full disk is not that: opening for appending still works, and the writes that
    // fail later are counted while the alarms go on.
    QFile arquivoLog(log.CaminhoLog());
    if (!arquivoLog.open(QIODevice::Append)) {
        std::fprintf(stderr, "ArvalisServico: o log %s não pode ser aberto: %s\n",
                     qUtf8Printable(log.CaminhoLog()), qUtf8Printable(arquivoLog.errorString()));
        return 1;
    }
    arquivoLog.close();
    TServerContainer container(log, TConfiguracaoRemota::LerArquivoIni(pasta, log));

    TFRMServMonitor servico;
    servico.UsarLogDoProcesso(log);
    try {
        servico.ServiceCreate(m_debugMode);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ArvalisServico: %s\n", e.what());
        return 1;
    }
    TServicoRemotoAdaptador adaptador(servico);
    container.DefinirServico(&adaptador);

    m_aplicacao.AoContinuar([&servico] { servico.ServiceContinue(); });
    m_aplicacao.AoTerminar([this, &servico, &container] {
        // Whatever fails on the way, the event loop ends: a stop never waits for another signal.
        const auto sair = qScopeGuard([this] { m_aplicacao.quit(); });
        NotificadorSystemd::Parando();
        ManipuladorExcecao::Proteger([&] { servico.ServiceStop(); });
        ManipuladorExcecao::Proteger([&] { container.DefinirServico(nullptr); });
        ManipuladorExcecao::Proteger([&] { servico.ServiceDestroy(); });
    });
    servico.ServiceStart();
    // systemd (Type=notify) counts the service as started from here: the remote interface listens and
    // the worker runs. A port that could not be opened does not hold the monitoring back.
    NotificadorSystemd::Pronto(container.Escutando()
                                   ? QStringLiteral("Interface remota na porta %1").arg(container.Porta())
                                   : QStringLiteral("Interface remota indisponível"));
    const int resultado = m_aplicacao.exec();
    // The remote connections end before the service object: each thread closes its own database
    // connections as it ends, and a call answered during the stop still reaches its client.
    container.DefinirServico(nullptr);
    container.Encerrar();
    return resultado;
}
