#pragma once

#include <QString>

// The key of an alarm, as the service keeps it and the acknowledgement method takes it: a sensor's
// temperature "T<n>" or humidity "U<n>" out of range, a silent sensor "S<n>", an activated input of the
// remote module "M1" / "M2". Both programs build keys only here.
namespace ChaveAlarme {
inline QString Temperatura(const QString& termometro) {
    return QStringLiteral("T") + termometro;
}
inline QString Umidade(const QString& termometro) {
    return QStringLiteral("U") + termometro;
}
inline QString SemLeitura(const QString& termometro) {
    return QStringLiteral("S") + termometro;
}
inline QString Modulo(int entrada) {
    return QStringLiteral("M") + QString::number(entrada);
}
// What the acknowledgement method takes for "every open alarm not yet acknowledged".
inline constexpr const char* kTodos = "*";
}  // namespace ChaveAlarme
