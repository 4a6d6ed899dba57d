#pragma once

#include <optional>

#include <QString>

// The texts the service can store: its configuration database keeps ISO 8859-1, one byte per character,
// so a character beyond U+00FF ("Ω", "€", "—", an emoji) makes the write fail. Both programs check a text
// here before it is written. Pure; safe on any thread.
//
//   if (const auto c = TextoLatin1::ForaDoLatin1(nome)) { ... "o caractere " + *c + " ..." }
namespace TextoLatin1 {

// The first character of "texto" that ISO 8859-1 cannot hold, as it was typed (a character made of two
// UTF-16 units comes whole); nothing when every character fits.
std::optional<QString> ForaDoLatin1(const QString& texto);

}  // namespace TextoLatin1
