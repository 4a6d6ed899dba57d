#pragma once

#include <ibase.h>

#include <QString>

// The status vector of a call of Firebird's C API: whether it failed, and its messages as one text.
namespace StatusFirebird {

bool Falhou(const ISC_STATUS* status);

// The messages joined by " - "; "erro desconhecido do Firebird" when the vector holds none.
QString Texto(const ISC_STATUS* status);

}  // namespace StatusFirebird
