/*
 * Parses dotted IPv4 addresses and TCP ports from setting text, giving nullopt for anything
 * outside the rules; Ipv4 normalises by going through the number and back.
 */
#include "EnderecoRede.h"

#include <QStringList>

namespace EnderecoRede {

std::optional<quint32> Ipv4Numero(const QString& texto) {
    const QStringList partes = texto.split(QLatin1Char('.'));
    if (partes.size() != 4) {
        return std::nullopt;
    }
    quint32 valor = 0;
    for (const QString& parte : partes) {
        // At most three digits keep numero at or below 999, so it cannot overflow before the 255
        // check.
        if (parte.isEmpty() || parte.size() > 3) {
            return std::nullopt;
        }
        int numero = 0;
        for (const QChar c : parte) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                return std::nullopt;
            }
            numero = numero * 10 + (c.unicode() - '0');
        }
        if (numero > 255) {
            return std::nullopt;
        }
        valor = (valor << 8) | static_cast<quint32>(numero);
    }
    return valor;
}

std::optional<QString> Ipv4(const QString& texto) {
    const std::optional<quint32> v = Ipv4Numero(texto);
    if (!v) {
        return std::nullopt;
    }
    // Each byte is printed without leading zeros.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(*v >> 24)
        .arg((*v >> 16) & 0xFF)
        .arg((*v >> 8) & 0xFF)
        .arg(*v & 0xFF);
}

std::optional<quint16> Porta(const QString& texto) {
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok || v < 1 || v > 65535) {
        return std::nullopt;
    }
    return static_cast<quint16>(v);
}

}  // namespace EnderecoRede
