#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include "LinhaLeitura.h"

// When readings are recorded and what becomes of each row. Pure functions; any thread.
namespace RegrasGravacao {

// True when the whole minutes between the last recording and "agora" (either way round) reach "minutos".
// A missing (invalid) last recording is always due.
bool IntervaloVencido(const QDateTime& ultimaGravacao, const QDateTime& agora, int minutos);

enum class Destino {
    Gravar,    // both values are numbers (FaixaLeitura::ValorLeitura): one database row
    Ignorar,   // both "999996": the sensor is not monitored
    Invalida,  // anything else (another sentinel, a value that is not a number): logged, not recorded
};
Destino Classificar(const TLinhaLeitura& linha);

// The log line of a row that is not recorded.
QString LinhaDadoInvalido(const TLinhaLeitura& linha);

// A number as the locale writes it, shortest form, without group separators.
QString TextoNumero(double valor, const QLocale& local);

}  // namespace RegrasGravacao
