#pragma once

#include <QString>

// Records one row of EVENTO. "termometro" is the sensor number text the row carries; "para" the
// recipient (empty when there is none). Failures are logged by the implementation, never raised.
// Safe to call from any thread (inserts never overlap).
class IRegistroEventos {
  public:
    virtual ~IRegistroEventos() = default;
    virtual void GravarLogEventoDB(int tipo, const QString& termometro, const QString& texto,
                                   const QString& para) = 0;
};
