#pragma once

#include <optional>

#include <QString>

#include "LinhaLeitura.h"

// Range tests of a reading and the conversions around them. Pure functions, safe on any thread.
//
// Reading texts are numbers written with the process's decimal separator (QLocale().decimalPoint())
// or one of the sentinels of UntConst (LeituraGrade::EhSentinela); a sentinel is never converted nor tested.
// ValorLeitura is the one place that decides whether a reading text is usable as a number.
//
//   const std::optional<double> v = FaixaLeitura::ValorLeitura(l.Temperatura);
//   if (v && FaixaLeitura::FaixaSimples(*v, l.TemperaturaMinima, l.TemperaturaMaxima)) { ... }
namespace FaixaLeitura {

// The margin that widens the limits for the dialer test (same for temperature and humidity).
inline constexpr double MARGEM_FAIXA = 0.1;

// The number a reading text denotes, read with the process's decimal separator (NumeroDecimal::Ler);
// empty for a sentinel and for any text that is not such a number (a garbled answer).
std::optional<double> ValorLeitura(const QString& valor);

// ValorLeitura for a text that must be a number: raises std::runtime_error naming the text otherwise.
double ValorNumerico(const QString& valor);

// Out of range for the e-mail and SMS alerts: the limits themselves are out of range.
bool FaixaSimples(double valor, double minimo, double maximo);

// A row out of range as the e-mail and SMS alerts and the status page judge it: FaixaSimples on the
// reading's number, the humidity only while humidity alerts are on. A sentinel or a text that is not a
// number never is.
bool TemperaturaForaDaFaixa(const TLinhaLeitura& linha);
bool UmidadeForaDaFaixa(const TLinhaLeitura& linha, bool alertarUmidade);

// Out of range for the dialer: against the limits already widened (minimum - 0.1, maximum + 0.1).
// Compared in whole hundredths (readings have one decimal, limits at most two), so that a sum such as
// 2.2 + 0.1 = 2.3000000000000003 still meets the reading 2.3.
bool FaixaAmpliada(double valor, double minimoInferior, double maximoSuperior);

// Sets ForaFaixa and ForaFaixaUmidade of one row from the widened test: both "N" first, then "S" for a
// number out of range; the humidity only when "alertarUmidade". A sentinel or a text that is not a
// number is never flagged.
void AtualizarFlags(TLinhaLeitura& linha, bool alertarUmidade);

// A number as the log writes it: the process's decimal separator, no grouping, up to 15 significant
// digits ("17,9" in pt_BR for 18 - 0.1).
QString TextoNumero(double valor);

// The four limits of a row and their eight margins (each limit - 0.1 and + 0.1).
void DefinirLimites(TLinhaLeitura& linha, double tMin, double tMax, double uMin, double uMax);

}  // namespace FaixaLeitura
