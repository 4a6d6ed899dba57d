/*
 * Reads a Firebird status vector: whether it reports an error, and its messages as one text.
 */
#include "StatusFirebird.h"

#include <QStringList>

namespace StatusFirebird {

bool Falhou(const ISC_STATUS* status) {
    // A failing call leaves the tag 1 first and a nonzero error code second.
    return status[0] == 1 && status[1] != 0;
}

QString Texto(const ISC_STATUS* status) {
    QStringList partes;
    char buffer[1024];
    const ISC_STATUS* p = status;
    while (fb_interpret(buffer, sizeof buffer, &p) > 0) {
        partes << QString::fromLocal8Bit(buffer);
    }
    return partes.isEmpty() ? QStringLiteral("erro desconhecido do Firebird") : partes.join(" - ");
}

}  // namespace StatusFirebird
