#pragma once

#include <QByteArray>

#include "PastaTeste.h"

// A program folder ready for a running service: the two databases made by the install step
// (ArvalisServico --criar-bancos) and an old settings file "Termometro.ini" that the first load imports,
// so a test decides every key and sensor before the service starts (nothing reaches a real network).
namespace PreparoServico {

// False when the install step failed.
bool Preparar(const TPastaTeste& pasta, const QByteArray& termometroIni);
// The settings of a service that reads no sensor: the first-load sensor defaults are already "applied".
QByteArray IniSemSensores();

}  // namespace PreparoServico
