#pragma once

#include <optional>

#include <QString>

// Mappings of the e-mail settings as the configuration stores them.
namespace ModoSmtp {

// AUTSSL: "Desligado" -> 0 (no TLS), "Conexão SSL" -> 1 (implicit TLS), "SMTP com TLS" -> 2 (STARTTLS),
// any other text -> 0.
int RetornaModoSsl(const QString& valor);
// TIPOSERVIDOREMAIL: "Microsoft Exchange" -> 1, any other text -> 0.
int RetornaTipoServidorEmail(const QString& valor);
// The server setting as a dotted IPv4 address (four decimal parts, each at most 255, blanks around
// allowed), normalised ("192.168.0.10"); nothing when it is a name to be looked up.
std::optional<QString> EnderecoIpv4(const QString& servidor);
// SMTPPORTA as a port number; nothing when it is not a whole number from 1 to 65535.
std::optional<quint16> Porta(const QString& texto);

}  // namespace ModoSmtp
