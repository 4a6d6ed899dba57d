/*
 * Calendar-day period checks, and the refusal text built from the same count.
 */
#include "PeriodoRelatorio.h"

namespace PeriodoRelatorio {

qint64 Dias(const QDate& inicio, const QDate& fim) {
    // Adding one to daysTo counts both ends: 01/01 to 31/01 gives 31 days, which is allowed.
    return inicio.daysTo(fim) + 1;
}

bool Excede(const QDate& inicio, const QDate& fim) {
    return Dias(inicio, fim) > kDiasMaximos;
}

QString TextoExcesso(const QDate& inicio, const QDate& fim) {
    return QString::fromUtf8("Período superior a %1 dias: %2 a %3 (%4 dias)")
        .arg(kDiasMaximos)
        .arg(inicio.toString(QStringLiteral("dd/MM/yyyy")), fim.toString(QStringLiteral("dd/MM/yyyy")))
        .arg(Dias(inicio, fim));
}

}  // namespace PeriodoRelatorio
