#pragma once

#include <QString>

#include "ConexaoBanco.h"

// A readings database for the benchmarks: made as the install step makes it, then filled inside
// Firebird with one reading a minute for every sensor, a month at a time.
namespace LeiturasAno {

constexpr int kAno = 2026;

// "Termometro.gdb" in "pasta", made by the install step's own code; throws when it could not be made.
TParametrosBanco CriarBanco(const QString& pasta);

// Months [de, ate] of kAno for sensors 1..sensores (one EXECUTE BLOCK a month), with the history index
// switched off meanwhile and rebuilt after, as a year of polling leaves it. Progress goes to stderr,
// each line starting with "rotulo". Throws on a database error.
void Preencher(TConexaoBanco& conexao, int sensores, int de, int ate, const char* rotulo);

}  // namespace LeiturasAno
