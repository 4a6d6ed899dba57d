#pragma once

#include <QLocale>
#include <QList>
#include <QString>
#include <QStringList>

#include "TabelaRemota.h"

// The small rules of the remote methods that need no service: message segments, the
// service's decimal locale and the column layouts of the tables handed out. Pure functions; thread-safe.
namespace RegrasMetodos {

// The rows of a stored standard message: each segment ended by "#" within the length of the trimmed
// text; one row with the stored text when the trimmed text is empty.
QStringList SegmentosMensagem(const QString& texto);

// The locale the service reads the limits of SetGravarDadosSensor in: Portuguese (Brazil), whose
// separator is ",", when the system language is Portuguese (Brazil); otherwise the C locale (".").
QLocale LocalDecimalServico();

QList<TColunaRemota> ColunasMensagem(int tamanho);
QList<TColunaRemota> ColunasConfiguracao();
QList<TColunaRemota> ColunasSensor();
QList<TColunaRemota> ColunasEmail();
QList<TColunaRemota> ColunasSms();
QList<TColunaRemota> ColunasProvedorSms();

}  // namespace RegrasMetodos
