#pragma once

#include <QLocale>
#include <QString>

// The memory log lines of the main window.
namespace MemoriaProcesso {

// Resident memory of this process in bytes (/proc/self/statm); -1 when it cannot be read.
qint64 Residente();
// "Memoria em uso: 12.345,6 K" (units of 1024 bytes, thousands separators, at most one decimal).
QString LinhaMemoria(qint64 bytes, const QLocale& local);
// "Programa rodando: 0 Dias, 1 Horas, 2 Minutos, 3 Segundos"; "Programa rodando: ERROR" when the
// clock went back.
QString LinhaTempo(qint64 segundos);

}  // namespace MemoriaProcesso
