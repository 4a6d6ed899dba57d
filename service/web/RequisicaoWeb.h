#pragma once

#include <memory>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QString>

#include "AutenticacaoWeb.h"

// One HTTP request waiting for its answer: what the handler needs of it once its turn comes, and the
// responder that writes the answer on its connection. Main thread; movable only.
struct TRequisicaoWeb {
    QHttpServerRequest::Method metodo = QHttpServerRequest::Method::Unknown;
    QString caminho;  // percent-decoded path
    QHostAddress cliente;
    bool tls = false;            // came over HTTPS
    bool senhaPermitida = true;  // a password may be taken from this client (AutenticacaoWeb::SenhaPermitida)
    AutenticacaoWeb::Resultado autenticacao = AutenticacaoWeb::Resultado::Ausente;
    bool fecharConexao = false;  // the client asked for "Connection: close"
    QElapsedTimer inicio;        // started when the request arrived
    std::unique_ptr<QHttpServerResponder> responder;
};
