#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the single-byte code page of the log files, the monthly reading files, the status page
// and the settings files. Characters that the code page cannot hold become "?".
namespace Cp1252 {

QByteArray Codificar(const QString& texto);
QString Decodificar(const QByteArray& bytes);

}  // namespace Cp1252
