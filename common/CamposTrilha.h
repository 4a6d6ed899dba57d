#pragma once

#include <QList>
#include <QPair>
#include <QString>

// How the audit trail writes a row of several fields (a sensor, a recipient) as one value, and how a
// reader takes it apart again: one "NOME=valor" line per field, in the row's order; a backslash, a line
// feed and a carriage return inside a value are written "\\", "\n" and "\r". Both programs use it (the
// service writes, reports read). Pure functions; any thread.
//
//   CamposTrilha::Juntar({{"NOMESENSOR", "Câmara 1"}, {"TEMPERATURAMAXIMA", "8,00"}})
//       == "NOMESENSOR=Câmara 1\nTEMPERATURAMAXIMA=8,00"
namespace CamposTrilha {

using TCampos = QList<QPair<QString, QString>>;

QString Juntar(const TCampos& campos);
// Lines without "=" are skipped; the empty text gives no field.
TCampos Separar(const QString& texto);
// The value of "nome" in "campos"; empty when absent.
QString Valor(const TCampos& campos, const QString& nome);

}  // namespace CamposTrilha
