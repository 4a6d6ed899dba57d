#include "Cp1252.h"

#include <array>

namespace {

// Code points of the bytes 0x80..0x9F; 0 marks the five bytes the code page leaves undefined,
// which are carried through as the C1 control of the same value.
constexpr std::array<char16_t, 32> kFaixa80 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char ByteDe(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<char>(c);
    }
    for (std::size_t i = 0; i < kFaixa80.size(); ++i) {
        if (kFaixa80[i] == c || (kFaixa80[i] == 0 && c == 0x80 + i)) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

}  // namespace

namespace Cp1252 {

QByteArray Codificar(const QString& texto) {
    QByteArray saida;
    saida.reserve(texto.size());
    for (QChar c : texto) {
        saida.append(ByteDe(c.unicode()));
    }
    return saida;
}

QString Decodificar(const QByteArray& bytes) {
    QString saida;
    saida.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u >= 0x80 && u < 0xA0 && kFaixa80[u - 0x80] != 0) {
            saida.append(QChar(kFaixa80[u - 0x80]));
        } else {
            saida.append(QChar(u));
        }
    }
    return saida;
}

}  // namespace Cp1252
