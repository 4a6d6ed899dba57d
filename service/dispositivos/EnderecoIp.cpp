/*
 * Converts configured device address texts into connect()-ready socket addresses without any name
 * lookup. The blanks left by the entry mask are stripped first. IPv4 is then tried before IPv6,
 * and each fills its own layout inside one sockaddr_storage.
 */
#include "EnderecoIp.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

#include "EnderecoRede.h"

namespace EnderecoIp {

QString LimparIp(const QString& ip) {
    QString limpo = ip;
    limpo.remove(QLatin1Char(' '));
    // An entry mask with no digits typed leaves exactly "..." once the blanks go, and that is
    // reported as no address.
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
    if (const auto ipv4 = EnderecoRede::Ipv4Numero(texto)) {
        auto* destino = reinterpret_cast<sockaddr_in*>(&resultado.Endereco);
        destino->sin_family = AF_INET;
        destino->sin_port = htons(porta);
        destino->sin_addr.s_addr = htonl(*ipv4);
        resultado.Tamanho = sizeof(sockaddr_in);
        return resultado;
    }
    // Only texts with a colon reach inet_pton, so a text in neither form, such as a host name,
    // gives nullopt.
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
