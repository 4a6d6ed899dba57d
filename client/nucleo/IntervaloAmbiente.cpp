/*
 * Falls back to the default when the variable is unset, malformed, zero or negative.
 */
#include "IntervaloAmbiente.h"

#include <QtGlobal>

int IntervaloAmbiente(const char* variavel, int padrao) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(variavel, &ok);
    return ok && v > 0 ? v : padrao;
}
