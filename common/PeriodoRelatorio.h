#pragma once

#include <QDate>
#include <QString>

// How long a report's period may be: whole calendar days, the first and the last included, at most
// kDiasMaximos of them. Days are counted on the calendar, never as spans of 24 hours, so a month with
// a clock change is as long as any other. The report window, arvalis-relatorio and the service's
// report method all apply this one rule. Pure.
//
//   if (PeriodoRelatorio::Excede(de, ate)) { ... "Período superior a 31 Dias." ... }
namespace PeriodoRelatorio {

inline constexpr int kDiasMaximos = 31;

// Calendar days from "inicio" to "fim", both included: 1 for the same day, 0 or less when "fim" comes
// before "inicio".
qint64 Dias(const QDate& inicio, const QDate& fim);

// More than kDiasMaximos calendar days.
bool Excede(const QDate& inicio, const QDate& fim);

// The service's refusal: "Período superior a 31 dias: 01/01/2026 a 01/02/2026 (32 dias)".
QString TextoExcesso(const QDate& inicio, const QDate& fim);

}  // namespace PeriodoRelatorio
