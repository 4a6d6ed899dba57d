#pragma once

#include <sys/socket.h>

#include <optional>

#include <QString>

// Device addresses as the configuration holds them: numeric IPv4 (or IPv6) texts, possibly with the blanks
// of the client's entry mask. No name lookup is ever made, so reaching a device never waits on DNS.
namespace EnderecoIp {

// Every blank dropped; a result of exactly "..." (an empty entry mask) becomes the empty text.
QString LimparIp(const QString& ip);

// A socket address ready for connect().
struct TEnderecoSocket {
    sockaddr_storage Endereco{};
    socklen_t Tamanho = 0;
};

// "192.168.0.10" (groups of one to three decimal digits, leading zeros read as decimal) or an IPv6 text,
// with the given port. Nothing else is accepted: blanks, names, "...", port 0 give no address.
std::optional<TEnderecoSocket> Interpretar(const QString& texto, quint16 porta);

}  // namespace EnderecoIp
