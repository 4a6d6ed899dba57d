/*
 * Builds the clock frame; 09:05 gives "X0905" followed by the exclusive-or of those five bytes
 * masked to six bits.
 */
#include "QuadroHorario.h"

QByteArray MontarQuadroHorario(const QTime& hora) {
    if (!hora.isValid()) {
        return {};
    }
    QByteArray quadro = "X" + hora.toString(QStringLiteral("HHmm")).toLatin1();
    char verificacao = 0;
    for (char c : quadro) {
        verificacao = static_cast<char>(verificacao ^ c);
    }
    quadro.append(static_cast<char>(verificacao & 0x3F));
    return quadro;
}
