#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <unordered_map>

#include <QPointer>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>

#include "ConexaoWeb.h"
#include "ControleConexoes.h"
#include "LimitesWeb.h"

class TLogResumido;

// The listening socket of the web server (HTTP or HTTPS). Every accepted socket gets its TConexaoWeb
// before the HTTP server sees it. How many connections are kept, in all and per client address, is
// TControleConexoes' rule: at a limit the oldest connection that has not sent a whole request yet is
// closed to make room (of the newcomer's own address first), and the newcomer is refused only when every
// connection in the way has completed one. Closed and refused connections are logged through "resumo"
// (one line a minute per address in a flood). Owned by the HTTP server; main thread.
class TEscutaWeb : public QTcpServer {
    Q_OBJECT
  public:
    // "bloqueio" and "resumo" must outlive the listener.
    TEscutaWeb(const TLimitesWeb& limites, const std::atomic<bool>& bloqueio, TConexaoWeb::Atendente atender,
               TLogResumido& resumo, QObject* parent = nullptr);

    int Conexoes() const { return m_controle.Total(); }
    // The TLS of connections accepted from now on (none: plain HTTP), asked at every accept so that a
    // reload that switches HTTPS on or off, or brings a new certificate, applies at once.
    using FonteTls = std::function<std::optional<QSslConfiguration>()>;
    void DefinirTls(FonteTls tls) { m_tls = std::move(tls); }

  protected:
    void incomingConnection(qintptr descritor) override;

  private:
    // The accepted socket, plain or with its TLS handshake started; nullptr when it cannot be taken.
    QTcpSocket* NovoSocket(qintptr descritor);
    void Despejar(TControleConexoes::Id id, const QString& endereco);

    TLimitesWeb m_limites;
    const std::atomic<bool>& m_bloqueio;
    TConexaoWeb::Atendente m_atender;
    TLogResumido& m_resumo;
    TControleConexoes m_controle;
    std::unordered_map<TControleConexoes::Id, QPointer<QTcpSocket>> m_sockets;
    FonteTls m_tls;
};
