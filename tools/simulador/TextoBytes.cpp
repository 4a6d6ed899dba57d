/*
 * Converts bytes to a one-word text form and back. Escapar keeps plain printable bytes as they are
 * and writes all others as a backslash-x escape. Desescapar reverses this, using ValorHex to read
 * the two digits.
 */
#include "TextoBytes.h"

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Gives the value 0–15 of one hex digit in either case, or -1 so that Desescapar treats the escape
// as malformed.
int ValorHex(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

}  // namespace

namespace TextoBytes {

QString Escapar(const QByteArray& bytes) {
    QString texto;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Space, control bytes, DEL, bytes from 0x80 and the backslash itself are escaped, so the
        // text has no blank and a backslash always starts an escape. For example, byte 0x0A
        // becomes "\x0A".
        if (b > 0x20 && b < 0x7F && b != '\\') {
            texto.append(QLatin1Char(c));
        } else {
            texto.append(QLatin1String("\\x"));
            texto.append(QLatin1Char(kHex[b >> 4]));
            texto.append(QLatin1Char(kHex[b & 0x0F]));
        }
    }
    return texto;
}

QByteArray Desescapar(const QString& texto) {
    const QByteArray ascii = texto.toLatin1();
    QByteArray bytes;
    for (qsizetype i = 0; i < ascii.size(); ++i) {
        // The escape needs four characters from i, so a short "\x4" at the end is copied as it
        // stands. "\x41" becomes 'A', and i skips its last three characters.
        if (ascii.at(i) == '\\' && i + 3 < ascii.size() && ascii.at(i + 1) == 'x') {
            const int alto = ValorHex(ascii.at(i + 2));
            const int baixo = ValorHex(ascii.at(i + 3));
            if (alto >= 0 && baixo >= 0) {
                bytes.append(char(alto * 16 + baixo));
                i += 3;
                continue;
            }
        }
        bytes.append(ascii.at(i));
    }
    return bytes;
}

}  // namespace TextoBytes
