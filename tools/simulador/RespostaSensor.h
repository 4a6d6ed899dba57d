#pragma once

#include <QByteArray>

#include "ComportamentoDispositivo.h"

// The ten bytes a sensor sends for a temperature and a humidity: "A", sign, three temperature digits
// (tens, units, tenths), a check byte, three humidity digits, a check byte. Values are rounded to tenths
// and held to what the digits can carry (-99.9..99.9 and 0..99.9). The check bytes are the simulator's own
// (sum of the bytes they cover, AND 0x7F); the service does not verify them. The behaviour bends the
// answer: "B" first, 0xFF digits, or only nine bytes.
QByteArray MontarRespostaSensor(double temperatura, double umidade, TComportamento comportamento);
