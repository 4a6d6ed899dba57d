#pragma once

#include <optional>

#include <QString>

// The network addresses and ports that both programs accept in a setting: one rule for the client's
// checks, the device links and the mail delivery. Pure functions, safe on any thread.
//
//   EnderecoRede::Ipv4("192.168.010.5")   // "192.168.10.5"
//   EnderecoRede::Porta(" 587 ")          // 587
namespace EnderecoRede {

// A dotted IPv4 address: exactly four parts of one to three decimal digits, each from 0 to 255 (leading
// zeros read as decimal). Nothing else, not even blanks: callers drop the blanks of an entry mask first.
std::optional<quint32> Ipv4Numero(const QString& texto);
// The same address written in its normal form ("010.1.2.3" -> "10.1.2.3").
std::optional<QString> Ipv4(const QString& texto);

// A TCP port: a whole number from 1 to 65535, blanks around it allowed.
std::optional<quint16> Porta(const QString& texto);

}  // namespace EnderecoRede
