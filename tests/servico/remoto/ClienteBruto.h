#pragma once

#include <memory>

#include <QHostAddress>
#include <QJsonObject>
#include <QSslSocket>

#include "LeitorLinhas.h"

// A hand-driven TLS client for the protocol tests: sends whatever bytes it is given and reads lines,
// blocking on the test's thread. No checks of its own.
class TClienteBruto {
  public:
    // "origem", when given, is the local address the connection comes from.
    bool Conectar(quint16 porta, const QString& host = QStringLiteral("127.0.0.1"),
                  const QHostAddress& origem = {});
    void Enviar(const QByteArray& dados);
    // The next line, or empty when the connection closed or nothing came in time.
    QByteArray LerLinha(int limiteMs = 20000);
    QJsonObject LerObjeto(int limiteMs = 20000);
    // True when the service closes the connection within the limit.
    bool EsperarFechamento(int limiteMs = 20000);
    QByteArray ImpressaoServico() const;
    QSslSocket& Socket() { return *m_socket; }

  private:
    std::unique_ptr<QSslSocket> m_socket = std::make_unique<QSslSocket>();
    TLeitorLinhas m_leitor;
};
