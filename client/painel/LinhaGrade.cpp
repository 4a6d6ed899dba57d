/*
 * Turns the rows of a remote table into TLinhaGrade text values, one field per named column, and
 * recognises the reserved code values that stand in for readings.
 */
#include "LinhaGrade.h"

#include "UntConst.h"

namespace LinhaGrade {

QList<TLinhaGrade> Copiar(const TTabelaRemota& snapshot) {
    // Doubles are written with 15 significant digits in 'g' form, so 23.5 becomes "23.5" with no
    // locale separators. Any other type is converted to text and trimmed.
    const auto texto = [&](int linha, const char* coluna) {
        const QVariant v = snapshot.Valor(linha, QLatin1String(coluna));
        if (v.typeId() == QMetaType::Double) {
            return QString::number(v.toDouble(), 'g', 15);
        }
        return v.toString().trimmed();
    };
    QList<TLinhaGrade> linhas;
    linhas.reserve(snapshot.QuantidadeLinhas());
    for (int i = 0; i < snapshot.QuantidadeLinhas(); ++i) {
        linhas.append({texto(i, "Termometro"), texto(i, "Temperatura"), texto(i, "TemperaturaMostrar"),
                       texto(i, "Umidade"), texto(i, "UmidadeMostrar"), texto(i, "ForaFaixa"),
                       texto(i, "ForaFaixaUmidade"), texto(i, "NomeSensor"), texto(i, "TemperaturaMinima"),
                       texto(i, "TemperaturaMaxima"), texto(i, "UmidadeMinima"), texto(i, "UmidadeMaxima")});
    }
    return linhas;
}

// Exact comparison with the three constants, with no trimming: a code with a space before it is
// not recognised.
bool EhCodigo(const QString& valor) {
    return valor == QLatin1String(UntConst::kValorSemLeitura) ||
           valor == QLatin1String(UntConst::kValorSemSensor) ||
           valor == QLatin1String(UntConst::kValorNaoMonitorado);
}

}  // namespace LinhaGrade
