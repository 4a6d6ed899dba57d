#pragma once

#include <stdexcept>

#include <QString>

// A call refused for what it asked (a report period longer than the service serves): answered with a
// JSON-RPC error that carries this text and code, where any other failure gives only "no result".
class TRecusaMetodo : public std::runtime_error {
  public:
    TRecusaMetodo(int codigo, const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), m_codigo(codigo) {}
    int Codigo() const { return m_codigo; }
    QString Mensagem() const { return QString::fromStdString(what()); }

  private:
    int m_codigo;
};
