#pragma once

#include <QByteArray>
#include <QString>

// Bytes as one word of the control channel and the log: printable ASCII except blank and backslash as it
// stands, everything else as "\xHH" (two upper-case hex digits). "X0905" with check byte 0x12 is
// "X0905\x12".
namespace TextoBytes {

QString Escapar(const QByteArray& bytes);
// The reverse; a malformed escape is kept as it stands.
QByteArray Desescapar(const QString& texto);

}  // namespace TextoBytes
