#pragma once

#include <QDateTime>
#include <QString>

// Date and time patterns in the notation the configuration stores (SHORTDATEFORMAT "dd/mm/yyyy",
// time "hh:nn" or "hh:nn am/pm"): d dd ddd dddd, m mm mmm mmmm (minutes right after an hour token),
// yy yyyy, h hh, n nn, s ss, z zzz, am/pm, a/p, ampm, quoted literals; "/" and ":" are written as they
// stand. Any am/pm marker switches the hours to the 12-hour clock.
namespace FormatoDataHora {

QString Formatar(const QString& padrao, const QDateTime& momento);

}  // namespace FormatoDataHora
