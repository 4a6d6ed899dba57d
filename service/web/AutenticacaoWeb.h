#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

// HTTP Basic authentication of the web server: reads the Authorization header and checks it against
// the configured user (exact, letter case counts) and password. Both comparisons take the same time
// whatever the texts hold. Stateless; any thread.
namespace AutenticacaoWeb {

enum class Resultado {
    Ausente,  // no Authorization header: answered 401, nothing logged
    Falhou,   // a header that is not Basic, not Base64, or wrong credentials
    Ok,
};

// "cabecalho" is the raw value of the Authorization header (empty when there is none).
Resultado Conferir(const QByteArray& cabecalho, const QString& usuario, const QString& senha);

// Equal length and bytes, compared without an early exit.
bool IguaisTempoConstante(const QByteArray& a, const QByteArray& b);

// The WWW-Authenticate value for a realm.
QByteArray Desafio(const QString& realm);

// Whether a password may be asked of and taken from this client: over TLS always; over plain HTTP only
// from this machine (loopback), unless "permitirHttp" (AUTSERVIDORWWWHTTP=SIM, the migration switch)
// accepts it from the network too, where it travels readable.
bool SenhaPermitida(const QHostAddress& cliente, bool tls, bool permitirHttp);

}  // namespace AutenticacaoWeb
