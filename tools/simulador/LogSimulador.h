#pragma once

#include <QString>

// The simulator's log: one line per event on stderr, "hh:mm:ss.zzz text". Main thread only.
namespace LogSimulador {

void Registrar(const QString& texto);

}  // namespace LogSimulador
