#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include "LinhaLeitura.h"

// When readings are recorded and what becomes of each row. Pure functions; any thread.
namespace RegrasGravacao {

// True when the whole minutes between the last recording and "agora" (either way round) reach "minutos".
bool IntervaloVencido(const QDateTime& ultimaGravacao, const QDateTime& agora, int minutos);

bool EhSentinela(const QString& valor);

enum class Destino {
    Gravar,    // neither value is a sentinel: one database row
    Ignorar,   // both "999996": the sensor is not monitored
    Invalida,  // any other sentinel: logged, not recorded
};
Destino Classificar(const TLinhaLeitura& linha);

// The log line of a row that is not recorded.
QString LinhaDadoInvalido(const TLinhaLeitura& linha);

// A value text as a number of the locale (its decimal separator, no group separators); false when it
// is not one.
bool Numero(const QString& texto, const QLocale& local, double* valor);
// A number as the locale writes it, shortest form, without group separators.
QString TextoNumero(double valor, const QLocale& local);

}  // namespace RegrasGravacao
