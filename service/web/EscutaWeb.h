#pragma once

#include <atomic>

#include <QTcpServer>

#include "ConexaoWeb.h"
#include "LimitesWeb.h"

// The listening socket of the web server. Every accepted socket gets its TConexaoWeb before the HTTP
// server sees it; connections beyond the limit are closed at once. Owned by the HTTP server; main
// thread.
class TEscutaWeb : public QTcpServer {
    Q_OBJECT
  public:
    // "bloqueio" must outlive the listener.
    TEscutaWeb(const TLimitesWeb& limites, const std::atomic<bool>& bloqueio, TConexaoWeb::Atendente atender,
               QObject* parent = nullptr);

    int Conexoes() const { return m_conexoes; }

  protected:
    void incomingConnection(qintptr descritor) override;

  private:
    TLimitesWeb m_limites;
    const std::atomic<bool>& m_bloqueio;
    TConexaoWeb::Atendente m_atender;
    int m_conexoes = 0;
};
