#include "ModoSmtp.h"

#include <QStringList>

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
    const QStringList partes = servidor.trimmed().split(QChar('.'));
    if (partes.size() != 4) {
        return std::nullopt;
    }
    QStringList normalizadas;
    for (const QString& p : partes) {
        if (p.isEmpty() || p.size() > 3) {
            return std::nullopt;
        }
        for (const QChar c : p) {
            if (c < QChar('0') || c > QChar('9')) {
                return std::nullopt;
            }
        }
        const int v = p.toInt();
        if (v > 255) {
            return std::nullopt;
        }
        normalizadas << QString::number(v);
    }
    return normalizadas.join(QChar('.'));
}

std::optional<quint16> Porta(const QString& texto) {
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok || v < 1 || v > 65535) {
        return std::nullopt;
    }
    return static_cast<quint16>(v);
}

}  // namespace ModoSmtp
