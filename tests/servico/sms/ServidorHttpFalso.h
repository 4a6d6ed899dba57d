#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QThread>

// One request as the fake provider received it (header names in lower case).
struct TPedidoHttp {
    QByteArray metodo;
    QByteArray caminho;
    QMap<QByteArray, QByteArray> cabecalhos;
    QByteArray corpo;
};

// What the fake provider answers on one path.
struct TRespostaFalsa {
    int status = 200;
    QByteArray motivo = "OK";
    QByteArray corpo;
    QByteArray tipo = "text/xml; charset=utf-8";
    bool calar = false;  // read the request and never answer
};

class TNucleoHttpFalso;

// A loopback stand-in for an SMS provider's web service: HTTP, or HTTPS with the given certificate and
// key. It runs on a thread of its own, so a caller that blocks waiting for it (the SMS sender's local
// event loop, a worker thread) is served. Records every request; answers per path (404 elsewhere).
class TServidorHttpFalso {
  public:
    TServidorHttpFalso(const QString& certificado = {}, const QString& chave = {});
    ~TServidorHttpFalso();

    // Listens on "porta", or on a port the system picks when it is 0.
    bool Iniciar(quint16 porta = 0);
    // "http://127.0.0.1:<port>/" or "https://localhost:<port>/".
    QString Base() const;
    void Responder(const QByteArray& caminho, const TRespostaFalsa& resposta);
    std::vector<TPedidoHttp> Pedidos() const;

  private:
    QThread m_thread;
    TNucleoHttpFalso* m_nucleo = nullptr;
    bool m_https = false;
    quint16 m_porta = 0;
};
