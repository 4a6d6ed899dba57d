#pragma once

#include <QDateTime>
#include <QString>

// The two lines of the housekeeping timer (memory in use, running time). Pure text functions plus the
// reading of the resident set size; the timer itself belongs to the service object.
namespace Manutencao {

// Resident set size of this process in bytes, from /proc/self/status; -1 when unknown.
qint64 MemoriaResidente();
// "Memoria em uso: " + kilobytes with digit grouping and at most one decimal + " K".
QString LinhaMemoria(qint64 bytes);
// "Programa rodando: " + d + " Dias, " + h + " Horas, " + m + " Minutos, " + s + " Segundos", or
// "Programa rodando: ERROR" when "agora" is earlier than "inicio".
QString LinhaTempoRodando(const QDateTime& inicio, const QDateTime& agora);

}  // namespace Manutencao
