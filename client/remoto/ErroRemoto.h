#pragma once

#include <stdexcept>

#include <QString>

// A remote call that did not produce a result: the connection failed or closed, the call timed out,
// the service refused or answered with a JSON-RPC error, or the answer was malformed. "codigo" is the
// JSON-RPC error code when the service sent one, else 0.
class TErroRemoto : public std::runtime_error {
  public:
    TErroRemoto(const QString& mensagem, int codigo = 0);
    int Codigo() const { return m_codigo; }
    QString Mensagem() const { return QString::fromUtf8(what()); }

  private:
    int m_codigo;
};
