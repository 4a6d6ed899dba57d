#pragma once

#include <QDateTime>
#include <QList>
#include <QTimeZone>

// Readings are stored with the service's local wall-clock time and no offset. When the clocks turn back,
// the hour before the change is lived twice and its readings share wall times: sorted by wall time (as
// the database returns them) the two passes interleave, and a duration taken between neighbours is zero
// or negative. This piece gives every reading its real instant and the order it was recorded in. In a
// repeated hour the passes are told apart by the order the readings come in (a step back of the wall
// clock starts the second pass) or, for readings sorted by wall time, by the recording interval (two
// interleaved chains of readings one interval apart). Pure.
//
//   const auto ordem = OrdemGravacao::Ordenar(horarios, QTimeZone::systemTimeZone());
//   for (const OrdemGravacao::TMomento& m : ordem) { ... horarios[m.indice] ... m.instanteMs ... }
namespace OrdemGravacao {

struct TMomento {
    qsizetype indice = 0;          // position in the list given
    qint64 instanteMs = 0;         // milliseconds since the epoch
    bool segundaPassagem = false;  // a wall time of a repeated hour, lived the second time
};

// One entry per reading, in recording order (by instant; equal instants keep the order given).
// "horarios": only their date and time are used, as wall-clock times of "fuso" (an invalid zone is
// taken as UTC), in the order received: by wall time, or already in recording order.
// "intervaloMs": the recording interval, 0 to take the median of the steps between the readings.
QList<TMomento> Ordenar(const QList<QDateTime>& horarios, const QTimeZone& fuso, qint64 intervaloMs = 0);

// The instant of a wall-clock time of "fuso" outside any repeated hour (in one, its first pass; a time
// that the clock skipped is taken as if the clock had not moved yet).
qint64 Instante(const QDateTime& horario, const QTimeZone& fuso);

// A wall-clock time as a number: its date and time read as if they were UTC, in milliseconds.
qint64 Parede(const QDateTime& horario);

}  // namespace OrdemGravacao
