#include "LinhaGrade.h"

#include "UntConst.h"

namespace LeituraGrade {

// The match is on exact text, so a sentinel with blanks or a decimal part is not recognised.
bool EhSentinela(const QString& valor) {
    return valor == QLatin1String(UntConst::kValorSemLeitura) ||
           valor == QLatin1String(UntConst::kValorSemSensor) ||
           valor == QLatin1String(UntConst::kValorNaoMonitorado);
}

}  // namespace LeituraGrade
