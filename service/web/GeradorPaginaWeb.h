#pragma once

#include <QString>
#include <QStringList>

#include "EstadoPagina.h"

// The status page and the busy page as text: table and settings in, lines out. No I/O; the caller
// encodes the lines as Windows-1252 and ends each with CR LF.
//
//   const QStringList linhas = GeradorPaginaWeb::Linhas(estado);  // throws on an unreadable value
namespace GeradorPaginaWeb {

// The separator numbers are shown with: the configured text trimmed, else the process locale's.
QString SeparadorDecimal(const QString& configurado);
// x with one decimal digit and the given separator, then " &deg;C" or " %".
QString FormatarTemperaturaWeb(double x, const QString& separador);
QString FormatarUmidadeWeb(double x, const QString& separador);
// "<date> - <time>." as the bottom line shows it.
QString CarimboAtualizacao(const TEstadoPagina& estado);

// Every line of "index.html". A reading that is neither a sentinel nor a number raises
// std::runtime_error (nothing is to be written then).
QStringList Linhas(const TEstadoPagina& estado);

// The one-line page answered for "index.html" while it is being rewritten.
QString PaginaOcupada(const QString& versao);

}  // namespace GeradorPaginaWeb
