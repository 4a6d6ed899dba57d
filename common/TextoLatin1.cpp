/*
 * Scans UTF-16 units for the first one above U+00FF; a valid surrogate pair is returned whole, and
 * a lone surrogate is returned alone.
 */
#include "TextoLatin1.h"

namespace TextoLatin1 {

std::optional<QString> ForaDoLatin1(const QString& texto) {
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.unicode() <= 0xFF) {
            continue;
        }
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            return texto.mid(i, 2);
        }
        return QString(c);
    }
    return std::nullopt;
}

}  // namespace TextoLatin1
