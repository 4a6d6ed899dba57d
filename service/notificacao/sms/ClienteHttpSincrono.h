#pragma once

#include <chrono>
#include <stdexcept>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

class TSinalParada;

// An HTTP answer: status, reason phrase and body.
struct TRespostaHttp {
    int status = 0;
    QByteArray motivo;
    QByteArray corpo;

    bool Sucesso() const { return status >= 200 && status < 300; }
    // "HTTP/1.1 500 Internal Server Error"
    QString Linha() const;
};

// One synchronous HTTP(S) request for the SMS providers: the calling thread waits on a local event
// loop, with a QNetworkAccessManager of its own, so any thread may call (the worker, a remote-interface
// thread, the main thread). TLS 1.2 or newer with server name indication, the server certificate
// checked against the system's CAs plus "cacert.pem" of the program folder. Every request has a time
// limit and an answer larger than kMaxResposta is refused; redirects are not followed. A transport
// failure throws TClienteHttpSincrono::Erro; an HTTP error status is returned, not thrown. With a stop
// token a request is not started once the service stops, and one under way is abandoned at once (Erro).
class TClienteHttpSincrono {
  public:
    class Erro : public std::runtime_error {
      public:
        using std::runtime_error::runtime_error;
    };
    // The provider could not be reached or did not answer in time (refused, no route, no name, time-out,
    // connection dropped): worth another attempt, unlike an answer the provider gave.
    class FalhaRede : public Erro {
      public:
        using Erro::Erro;
    };
    using TCabecalhos = QList<QPair<QByteArray, QByteArray>>;
    static constexpr qint64 kMaxResposta = 1024 * 1024;
    static constexpr std::chrono::milliseconds kTempoLimitePadrao{30000};

    // "pastaPrograma" (trailing "/") may hold cacert.pem; "parada" (may be null) must outlive the client.
    TClienteHttpSincrono(const QString& pastaPrograma, std::chrono::milliseconds limite = kTempoLimitePadrao,
                         const TSinalParada* parada = nullptr);

    TRespostaHttp Post(const QUrl& url, const QByteArray& corpo, const TCabecalhos& cabecalhos) const;
    static QSslConfiguration ConfiguracaoTls(const QString& pastaPrograma);

  private:
    void FalharSeParando() const;

    QSslConfiguration m_tls;
    std::chrono::milliseconds m_limite;
    const TSinalParada* m_parada = nullptr;
};
