#pragma once

#include <atomic>
#include <unordered_map>

#include <QObject>
#include <QTcpServer>

#include "ConexaoRemota.h"
#include "ControleConexoes.h"

class QThread;
class QTimer;

// Carries the listener's request to one connection on its own thread: made per connection on the
// listener thread, so the listener never holds a pointer to an object of another thread.
class TAvisoConexao : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

  signals:
    void Despejar();
};

// The listening socket of the remote interface. Each accepted connection gets its own thread and its
// own TConexaoRemota. How many are kept is TControleConexoes' rule: every address may hold a few
// connections that are not authenticated yet, and some places are kept for authenticated ones; at a
// limit the oldest unauthenticated connection (of the newcomer's address first) is closed to make room,
// so peers that open connections and never prove the key cannot keep the operators' clients out. A
// newcomer is refused (and logged) only when the connections in the way are all authenticated. Lives
// on the container's listener thread, where the bookkeeping is done; Encerrar, on that thread, closes
// every connection and joins its thread.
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
    struct TConexaoAceita {
        QThread* thread = nullptr;
        TAvisoConexao* aviso = nullptr;  // on the listener thread
    };
    void Aceitar(qintptr descritor, TControleConexoes::Id id);
    void AoTerminarThread(TControleConexoes::Id id);

    const TContextoConexao& m_contexto;
    TControleConexoes m_controle;                                          // listener thread only
    std::unordered_map<TControleConexoes::Id, TConexaoAceita> m_conexoes;  // listener thread only
    QTimer* m_descarga = nullptr;                                          // child: summaries of the log
    std::atomic<int> m_ativas{0};
};
