#pragma once

#include <optional>

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include "VariaveisRelatorio.h"

// What the report window asks the service for: the period check with its message, and the eight
// arguments of GetRelatorio_Temp_Umid. Pure.
namespace PedidoRelatorio {

// A failed period check: the language key and the built-in text.
struct TErroPeriodo {
    const char* chave;
    const char* padrao;
};

struct TPeriodo {
    QDateTime inicio;  // the first day at 00:00:00.000
    QDateTime fim;     // the last day at 23:59:59.000
};

// Unset dates, a start after the end, or more than 31 calendar days, the first and the last included
// (PeriodoRelatorio: a month with a clock change is accepted as any other, 32 days are refused).
std::optional<TErroPeriodo> VerificarPeriodo(const QDate& inicio, const QDate& fim);
TPeriodo Periodo(const QDate& inicio, const QDate& fim);

struct TParametros {
    QString separadorDecimal;
    QString formatoData;  // the user's short date pattern
    QString formatoHora;  // the user's short time pattern
    QString separadorData = QStringLiteral("/");
    int sensor = 1;  // position in the list plus 1
    TipoLeitura leitura = TipoLeitura::Temperatura;
    TipoRelatorio tipo = TipoRelatorio::Leituras;
    QDate inicio;
    QDate fim;
};

// The argument list in the method's order; a reading table always asks for "T".
QStringList Argumentos(const TParametros& p);

}  // namespace PedidoRelatorio
