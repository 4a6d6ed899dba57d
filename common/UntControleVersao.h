#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>

// Version texts and the small text helpers both programs use.
namespace UntControleVersao {

// The file version of the running program ("4.35.0.29"); each program sets it first thing in main.
void DefinirVersaoArquivo(const QString& versao);
QString VersaoArquivo();

// "4.35" from "4.35.0.29"; empty when the version is empty.
QString RetornaVersao(const QString& versaoArquivo = VersaoArquivo());
// "4.35.0.29": the four parts joined by ".".
QString RetornaVersaoCompleta(const QString& versaoArquivo = VersaoArquivo());

// Pieces of "texto" between occurrences of "separador", each trimmed; a separator at the very end gives
// no empty last piece and an empty text gives an empty list.
QStringList SepararTexto(const QString& texto, const QString& separador);
// The text between the first "<tag>" and the first "</tag>"; empty when either is missing.
QString ExtrairTag(const QString& texto, const QString& tag);
// Item 1 of the system default locale: its language number as four hexadecimal digits ("0416" for
// Portuguese/Brazil). Other items, and locales without a known number, give the empty text.
QString LerInfoLocal(int item);
QString LerInfoLocal(const QLocale& local, int item);
// The number text trimmed, with every "." (or, when there is none, every ",") replaced by "separador".
QString TrocarSeparadorDecimal(QChar separador, const QString& texto);

}  // namespace UntControleVersao
