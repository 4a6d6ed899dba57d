#pragma once

#include <atomic>
#include <functional>
#include <optional>

#include <QSslConfiguration>
#include <QTcpServer>

#include "ConexaoWeb.h"
#include "LimitesWeb.h"

// The listening socket of the web server (HTTP or HTTPS). Every accepted socket gets its TConexaoWeb before
// the HTTP server sees it; connections beyond the limit are closed at once. Owned by the HTTP server; main
// thread.
class TEscutaWeb : public QTcpServer {
    Q_OBJECT
  public:
    // "bloqueio" must outlive the listener.
    TEscutaWeb(const TLimitesWeb& limites, const std::atomic<bool>& bloqueio, TConexaoWeb::Atendente atender,
               QObject* parent = nullptr);

    int Conexoes() const { return m_conexoes; }
    // The TLS of connections accepted from now on (none: plain HTTP), asked at every accept so that a
    // reload that switches HTTPS on or off, or brings a new certificate, applies at once.
    using FonteTls = std::function<std::optional<QSslConfiguration>()>;
    void DefinirTls(FonteTls tls) { m_tls = std::move(tls); }

  protected:
    void incomingConnection(qintptr descritor) override;

  private:
    // The accepted socket, plain or with its TLS handshake started; nullptr when it cannot be taken.
    QTcpSocket* NovoSocket(qintptr descritor);

    TLimitesWeb m_limites;
    const std::atomic<bool>& m_bloqueio;
    TConexaoWeb::Atendente m_atender;
    int m_conexoes = 0;
    FonteTls m_tls;
};
