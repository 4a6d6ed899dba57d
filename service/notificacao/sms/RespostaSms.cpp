/*
 * Strips TWW's XML wrapping and turns provider balance texts into numbers in the locale's format,
 * then into a display string with currency and two decimals.
 */
#include "RespostaSms.h"

#include "ProvedoresSms.h"
#include "UntControleVersao.h"

namespace RespostaSms {

QString LimparRespostaTww(const QString& resposta) {
    QString limpa = resposta;
    limpa.remove(QChar('\r'));
    limpa.remove(QChar('\n'));
    limpa.remove(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), Qt::CaseInsensitive);
    limpa.remove(QStringLiteral(" xmlns=\"") + QLatin1String(ProvedoresSms::kNamespaceTww) + '"',
                 Qt::CaseInsensitive);
    return limpa;
}

QString ConverterSaldo(const QString& valor, const QLocale& local) {
    // The value is passed through TrocarSeparadorDecimal with the locale's decimal point, so the
    // parse below reads it with the locale's rules.
    const QString texto = UntControleVersao::TrocarSeparadorDecimal(local.decimalPoint().at(0), valor);
    bool ok = false;
    double numero = local.toDouble(texto, &ok);
    if (!ok) {
        // An unparsable balance becomes -1, which is written out as "-1" and later shown as dashes
        // by SaldoParaExibir.
        numero = -1;
    }
    QLocale saida = local;
    // Group separators are left out so the text parses back in SaldoParaExibir. Under Brazilian
    // Portuguese, 1234.5 gives "1234,5" and not "1.234,5".
    saida.setNumberOptions(QLocale::OmitGroupSeparator);
    return saida.toString(numero, 'f', QLocale::FloatingPointShortest);
}

QString SaldoParaExibir(const QString& saldo, const QLocale& local) {
    // Both texts are compared before parsing, because they would otherwise parse as numbers and be
    // shown as money.
    if (saldo == QLatin1String("-1") || saldo == QLatin1String("401")) {
        return QStringLiteral("--------");
    }
    bool ok = false;
    const double numero = local.toDouble(saldo, &ok);
    if (!ok) {
        return QStringLiteral("--------");
    }
    QLocale comMilhar = local;
    // Group separators are turned back on for display. 1234.5 shows as "R$ 1.234,50" under
    // Brazilian Portuguese.
    comMilhar.setNumberOptions(QLocale::DefaultNumberOptions);
    return QStringLiteral("R$ ") + comMilhar.toString(numero, 'f', 2);
}

}  // namespace RespostaSms
