#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

// The monthly text files of the readings: one file per base path and calendar month, one line per
// recording. Names and lines are pure; Acrescentar does the file I/O.
namespace ArquivoMensal {

// "<folder>/<name up to its first '.'>-<yyyy>-<mm><extension from the last '.'>": temp.log in November
// 2019 gives temp-2019-11.log; a name without "." gives no extension. Empty for an empty base path.
QString NomeArquivoMensal(const QString& base, const QDate& data);

// "dd/mm/yy;hh:nn:ss;v1;v2;...;" with the locale's date and time separators and decimal separator; a
// sentinel value is written as nothing. No line end.
QString Linha(const QDateTime& momento, const QStringList& valores, const QLocale& local);

// Appends the line and CR LF in Windows-1252, creating the file; throws std::runtime_error naming the
// file when it cannot be opened or written.
void Acrescentar(const QString& arquivo, const QString& linha);

}  // namespace ArquivoMensal
