/*
 * Turns the stored e-mail setting texts into the numbers the SMTP code uses, and hands address and
 * port parsing to EnderecoRede; the IPv4 check trims the setting first.
 */
#include "ModoSmtp.h"

#include "EnderecoRede.h"

namespace ModoSmtp {

int RetornaModoSsl(const QString& valor) {
    if (valor == QStringLiteral("Conexão SSL")) {
        return 1;
    }
    if (valor == QStringLiteral("SMTP com TLS")) {
        return 2;
    }
    return 0;
}

int RetornaTipoServidorEmail(const QString& valor) {
    return valor == QStringLiteral("Microsoft Exchange") ? 1 : 0;
}

std::optional<QString> EnderecoIpv4(const QString& servidor) {
    return EnderecoRede::Ipv4(servidor.trimmed());
}

std::optional<quint16> Porta(const QString& texto) {
    return EnderecoRede::Porta(texto);
}

}  // namespace ModoSmtp
