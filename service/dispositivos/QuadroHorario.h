#pragma once

#include <QByteArray>
#include <QTime>

// The six-byte clock frame sent to the sensors: "X", the hour's two digits (24-hour clock), the minutes'
// two digits and a check byte, the exclusive-or of the first five bytes AND 0x3F. Empty for an invalid
// time.
QByteArray MontarQuadroHorario(const QTime& hora);
