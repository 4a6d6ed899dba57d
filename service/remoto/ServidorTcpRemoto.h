#pragma once

#include <atomic>

#include <QHash>
#include <QTcpServer>

#include "ConexaoRemota.h"

class QThread;

// The listening socket of the remote interface. Each accepted connection gets its own thread and its
// own TConexaoRemota; beyond the connection limit new peers are closed at once (and logged). Lives on
// the container's listener thread; Encerrar, on that thread, closes every connection and joins its thread.
class TServidorTcpRemoto : public QTcpServer {
    Q_OBJECT
  public:
    // "contexto" must outlive the server.
    explicit TServidorTcpRemoto(const TContextoConexao& contexto);
    ~TServidorTcpRemoto() override;

    void Encerrar();
    int Ativas() const { return m_ativas.load(); }

  signals:
    // Asks every connection to close; a connection already gone is simply no longer connected.
    void EncerrarConexoes();

  protected:
    void incomingConnection(qintptr descritor) override;

  private:
    void AoTerminarThread(QThread* thread);

    const TContextoConexao& m_contexto;
    QList<QThread*> m_threads;  // used on the listener thread only
    std::atomic<int> m_ativas{0};
};
