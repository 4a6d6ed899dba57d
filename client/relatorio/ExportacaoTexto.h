#pragma once

#include <QByteArray>
#include <QString>

#include "DadosRelatorio.h"
#include "LayoutRelatorio.h"

// A report as CSV (";", the layout's <csv> columns, or every field of the rows) and as plain text (the
// bands without the page header and footer, fields padded to their widths). Pure: data in, bytes out.
namespace ExportacaoTexto {

// UTF-8 with a byte order mark, CR LF line ends; a value holding ";", a quote or a line break is quoted
// with its quotes doubled. A value a spreadsheet would take for a formula (it starts with "=", "@", a
// tab or a carriage return, or with "+" or "-" without being a number: a sensor's name, an event's
// text) gets a leading "'"; numbers such as -18,3 stay as they are.
QByteArray Csv(const LayoutRelatorio::TLayout& layout, const TDadosRelatorio& dados);
QString CampoCsv(const QString& valor);

// A chart band becomes the table of its points (the CSV columns) in the text.
QString Texto(const LayoutRelatorio::TLayout& layout, const TDadosRelatorio& dados);

}  // namespace ExportacaoTexto
