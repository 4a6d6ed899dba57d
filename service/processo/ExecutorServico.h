#pragma once

class TAplicacaoServico;

// Runs the service in the foreground, as a daemon under systemd or as the debug runner (-DEBUG):
// creates the remote-interface container and the service object in that order, runs ServiceCreate and
// ServiceStart, then the main event loop until SIGTERM/SIGINT, which run ServiceStop and ServiceDestroy.
// SIGCONT is ServiceContinue. Returns the process exit status.
class TExecutorServico {
  public:
    // "aplicacao" must outlive the executor.
    TExecutorServico(TAplicacaoServico& aplicacao, bool debugMode);
    int Executar();

  private:
    TAplicacaoServico& m_aplicacao;
    const bool m_debugMode;
};
