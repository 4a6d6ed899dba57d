#pragma once

#include <QString>

// One input of the remote alarm module as its link last read it (state, display colour, found flag).
// Plain value; the link's fields are copied into it once per cycle.
struct TEntradaModulo {
    QString Estado = QStringLiteral("0");   // "1" activated, "0" at rest or no valid answer
    QString Cor = QStringLiteral("clRed");  // "clBlue" after a valid answer
    bool Localizado = false;                // the module answered
};

// Both inputs of the module.
struct TEntradasModuloRemoto {
    TEntradaModulo S1;
    TEntradaModulo S2;
};
