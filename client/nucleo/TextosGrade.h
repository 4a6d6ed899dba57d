#pragma once

#include <optional>

#include <QLocale>
#include <QString>

#include "LinhaGrade.h"

// The texts of the main window's cells and status labels, from the service's texts and the user's
// locale. Pure functions.
namespace TextosGrade {

// "23.5°C" / "23,5°C": one decimal, no thousands separator.
QString TextoTemperatura(double valor, const QLocale& local);
// "61.0%".
QString TextoUmidade(double valor, const QLocale& local);

struct TCelulas {
    QString temperatura;
    QString umidade;
};
// The two value cells of a row: the display text for a code, else the formatted value. nullopt when a
// value is neither a code nor a number (NumeroDecimal::LerNormalizado).
std::optional<TCelulas> Celulas(const TLinhaGrade& linha, const QLocale& local);
// A limit cell, formatted.
QString TextoLimite(double valor, bool temperatura, const QLocale& local);

struct TStatusColorido {
    QString texto;
    QString cor;  // "#rrggbb"; empty: keep the label's colour
};
// A status answer "clRed||Não localizado.": the text (at most "maximo" characters) and its colour.
// "vazio" is the answer that empties the label ("||" for the dialer, "-1" for the remote module).
TStatusColorido StatusColorido(const QString& resposta, const QString& vazio, int maximo);
// "#rrggbb" of a colour name of the service ("clBlue"); empty for an unknown name.
QString CorDeNome(const QString& nome);

// The SMS balance label: "--------" for "-1" or "401", else "R$ " and the number with thousands
// separators and two decimals; nullopt when the answer is not a number.
std::optional<QString> TextoSaldo(const QString& resposta, const QLocale& local);

}  // namespace TextosGrade
