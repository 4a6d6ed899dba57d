/*
 * Strict decimal reading: a copy of the locale refuses group separators, and LerNormalizado first
 * turns the text's separator into the locale's.
 */
#include "NumeroDecimal.h"

#include <cmath>

#include "UntControleVersao.h"

namespace NumeroDecimal {

std::optional<double> Ler(const QString& texto, const QLocale& local) {
    QLocale estrito = local;
    // The options are set on the copy, so the caller's locale is unchanged; in pt-BR "1.234,5"
    // fails.
    estrito.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    bool ok = false;
    const double numero = estrito.toDouble(texto.trimmed(), &ok);
    if (!ok || !std::isfinite(numero)) {
        return std::nullopt;
    }
    return numero;
}

std::optional<double> LerNormalizado(const QString& texto, const QLocale& local) {
    return Ler(UntControleVersao::TrocarSeparadorDecimal(local.decimalPoint().at(0), texto), local);
}

}  // namespace NumeroDecimal
