#include "EnderecoIp.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

#include <QStringList>

namespace {

// Four dot-separated groups of 1 to 3 decimal digits, each at most 255.
std::optional<quint32> InterpretarIpv4(const QString& texto) {
    const QStringList grupos = texto.split(QLatin1Char('.'));
    if (grupos.size() != 4) {
        return std::nullopt;
    }
    quint32 valor = 0;
    for (const QString& grupo : grupos) {
        if (grupo.isEmpty() || grupo.size() > 3) {
            return std::nullopt;
        }
        int numero = 0;
        for (QChar c : grupo) {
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

}  // namespace

namespace EnderecoIp {

QString LimparIp(const QString& ip) {
    QString limpo = ip;
    limpo.remove(QLatin1Char(' '));
    if (limpo == QLatin1String("...")) {
        return {};
    }
    return limpo;
}

std::optional<TEnderecoSocket> Interpretar(const QString& texto, quint16 porta) {
    if (porta == 0 || texto.isEmpty() || texto.size() > 64) {
        return std::nullopt;
    }
    TEnderecoSocket resultado;
    if (const auto ipv4 = InterpretarIpv4(texto)) {
        auto* destino = reinterpret_cast<sockaddr_in*>(&resultado.Endereco);
        destino->sin_family = AF_INET;
        destino->sin_port = htons(porta);
        destino->sin_addr.s_addr = htonl(*ipv4);
        resultado.Tamanho = sizeof(sockaddr_in);
        return resultado;
    }
    if (texto.contains(QLatin1Char(':'))) {
        auto* destino = reinterpret_cast<sockaddr_in6*>(&resultado.Endereco);
        const QByteArray ascii = texto.toLatin1();
        if (inet_pton(AF_INET6, ascii.constData(), &destino->sin6_addr) == 1) {
            destino->sin6_family = AF_INET6;
            destino->sin6_port = htons(porta);
            resultado.Tamanho = sizeof(sockaddr_in6);
            return resultado;
        }
    }
    return std::nullopt;
}

}  // namespace EnderecoIp
