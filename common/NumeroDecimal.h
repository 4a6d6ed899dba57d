#pragma once

#include <optional>

#include <QLocale>
#include <QString>

// The strict reading of a decimal number written as text: readings, sensor limits and the limits sent
// through the remote interface all go through here, in both programs. Pure functions, safe on any thread.
//
//   NumeroDecimal::Ler("23,5", QLocale(QLocale::Portuguese, QLocale::Brazil))   // 23.5
//   NumeroDecimal::LerNormalizado("23.5")   // 23.5 whatever the process's separator
//
// The one lenient reading of a number is the SMS balance (RespostaSms::ConverterSaldo), where a provider's
// answer that is not a number becomes -1 instead of an error.
namespace NumeroDecimal {

// The number "texto" denotes with the decimal separator of "local": blanks around it and a leading sign
// allowed, no thousands separators, finite; empty for anything else.
std::optional<double> Ler(const QString& texto, const QLocale& local = QLocale());

// Ler after the separator of "texto" is made the one of "local" (every "." when it has one, otherwise
// every ","; TrocarSeparadorDecimal), so "12.5" and "12,5" read the same in any locale.
std::optional<double> LerNormalizado(const QString& texto, const QLocale& local = QLocale());

}  // namespace NumeroDecimal
