/*
 * Writes each event as one timestamped UTF-8 line to stderr and flushes it, so lines appear at
 * once even when stderr is buffered.
 */
#include "LogSimulador.h"

#include <cstdio>

#include <QTime>

namespace LogSimulador {

void Registrar(const QString& texto) {
    const QByteArray linha =
        (QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz ")) + texto + QLatin1Char('\n')).toUtf8();
    std::fwrite(linha.constData(), 1, size_t(linha.size()), stderr);
    std::fflush(stderr);
}

}  // namespace LogSimulador
