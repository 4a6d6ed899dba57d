#pragma once

#include <QLocale>
#include <QString>

// Reading the providers' answers and showing the balance. Pure functions.
namespace RespostaSms {

// A TWW answer without CR, LF, the XML declaration and the namespace attribute (any letter case), so
// that it reads "<string>...</string>" or "<int>...</int>".
QString LimparRespostaTww(const QString& resposta);
// A balance as the provider writes it ("150.5" or "150,5") as the shortest number text of the locale
// ("150,5" in Brazilian Portuguese, "150.5" in C); "-1" when it is not a number.
QString ConverterSaldo(const QString& valor, const QLocale& local = QLocale());
// The balance for display: "R$ " and the number with two decimals and thousands separators
// ("R$ 1.234,50"); "--------" for "-1", "401" and anything that is not a number.
QString SaldoParaExibir(const QString& saldo, const QLocale& local = QLocale());

}  // namespace RespostaSms
