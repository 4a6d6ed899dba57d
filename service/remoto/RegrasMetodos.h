#pragma once

#include <optional>

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include "TabelaRemota.h"

struct TEntradaModuloRemoto;

// The small rules of the remote methods that need no service: message segments, status texts, decimal
// normalisation and the column layouts of the tables handed out. Pure functions; thread-safe.
namespace RegrasMetodos {

// The rows of a stored standard message: each segment ended by "#" within the length of the trimmed
// text; one row with the stored text when the trimmed text is empty.
QStringList SegmentosMensagem(const QString& texto);

// "-1" when module monitoring is off; else colour "||" name and the rest or "Acionando" texts.
QString StatusModuloRemoto(bool monitorando, const QString& nomeEntrada, const TEntradaModuloRemoto& entrada);

// The separator the service writes numbers with: "," when the system language is Portuguese (Brazil).
QChar SeparadorDecimalServico();
// Trims and replaces "." (or, when there is none, ",") by "separador".
QString NormalizarDecimal(const QString& texto, QChar separador);
// Reads a normalised number; nullopt when it is not one.
std::optional<double> LerDecimal(const QString& normalizado, QChar separador);

QList<TColunaRemota> ColunasGrade();
QList<TColunaRemota> ColunasMensagem(int tamanho);
QList<TColunaRemota> ColunasConfiguracao();
QList<TColunaRemota> ColunasSensor();
QList<TColunaRemota> ColunasEmail();
QList<TColunaRemota> ColunasSms();
QList<TColunaRemota> ColunasProvedorSms();

}  // namespace RegrasMetodos
