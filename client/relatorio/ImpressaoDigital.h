#pragma once

#include <QByteArray>
#include <QString>

#include "TabelaRemota.h"

// The fingerprint of a report's data: the SHA-256 of the canonical CSV of the rows the service gave
// for its period. The canonical CSV depends on nothing but those rows (no locale, layout, sensor name
// or limit): the header "DTGRAVACAO;TERMOMETRO;VALOR;VALOR1;TPEVENTO;DSEVENTO", then one line per row
// with the wall-clock moment as yyyy-MM-ddTHH:mm:ss, the sensor's number, the two values in their
// shortest exact form with "." (empty when absent), the event kind and the event text (trimmed, quoted
// as in any CSV when it holds ";", a quote or a line break); the row lines sorted by their UTF-8 bytes,
// every line ended by "\n". Pure.
//
//   const QString sha = ImpressaoDigital::DaTabela(tabela);   // 64 lower-case hex digits
namespace ImpressaoDigital {

QByteArray CsvCanonico(const TTabelaRemota& tabela);
QString Sha256(const QByteArray& dados);
QString DaTabela(const TTabelaRemota& tabela);

}  // namespace ImpressaoDigital
