#pragma once

#include <QString>

#include "ClienteHttpSincrono.h"
#include "FormularioHttp.h"

// The form posts of DirectCall and TWW: one POST of form fields to a base address followed by a
// method name, the answer read as Windows-1252 text. An HTTP error status or a transport failure
// throws TClienteHttpSincrono::Erro ("HTTP/1.1 500 Internal Server Error", "Connection refused", ...).
class TPostagemFormulario {
  public:
    // "http" must outlive this object.
    explicit TPostagemFormulario(const TClienteHttpSincrono& http) : m_http(http) {}

    QString PostarFormulario(const QString& base, const QString& metodo,
                             const FormularioHttp::TCampos& campos) const;
    // The trimmed "access_token" of DirectCall's "request_token" answer; empty when there is none.
    QString ObterTokenAcesso(const QString& base, const QString& usuario, const QString& senha) const;

  private:
    const TClienteHttpSincrono& m_http;
};
