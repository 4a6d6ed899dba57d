#pragma once

#include <memory>

#include <QObject>

#include "ConexaoRemota.h"
#include "ConfiguracaoRemota.h"
#include "LogResumido.h"
#include "TentativasChave.h"
#include "VinculoServico.h"

class IServicoRemoto;
class QThread;
class TConfigIni;
class TServidorTcpRemoto;

// The remote interface's server container: made first in the process, before the service object, it
// starts listening at once (TLS, its own listener thread, one thread per connection) and answers every
// call as a failure until it is told the service object. Owned by the process's main object; the
// destructor closes every connection and joins every thread.
//
//   TConfigIni log; ...                                     // the process's log helper
//   TServerContainer container(log, TConfiguracaoRemota::LerArquivoIni(pasta, log));
//   TFRMServMonitor servico; ... container.DefinirServico(&servico);
//   ...  container.DefinirServico(nullptr);                 // before the service object goes
//        container.Encerrar();
class TServerContainer {
  public:
    // "log" must outlive the container. A port that cannot be opened is logged; Escutando() tells.
    TServerContainer(TConfigIni& log, TConfiguracaoRemota configuracao);
    ~TServerContainer();
    TServerContainer(const TServerContainer&) = delete;
    TServerContainer& operator=(const TServerContainer&) = delete;

    bool Escutando() const { return m_escutando; }
    quint16 Porta() const { return m_porta; }
    // Sets (or withdraws, with nullptr) the service object; waits for calls still using the old one.
    void DefinirServico(IServicoRemoto* servico) { m_vinculo.Definir(servico); }
    // Stops listening and closes every connection (each sends what it has first) and joins its thread,
    // so everything a connection's thread holds (its database connections) is let go there. The
    // destructor does it too; afterwards the container answers nothing.
    void Encerrar();
    int ConexoesAtivas() const;

  private:
    void Escutar();

    TVinculoServico m_vinculo;
    std::unique_ptr<TLogResumido> m_resumo;
    std::unique_ptr<TTentativasChave> m_tentativas;
    TContextoConexao m_contexto;
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<QObject> m_ancora;         // lives on m_thread: the target of calls made there
    TServidorTcpRemoto* m_servidor = nullptr;  // lives on m_thread
    bool m_escutando = false;
    quint16 m_porta = 0;
};
