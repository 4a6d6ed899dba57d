/*
 * Holds the pure rules of the recording step: a whole-minute interval test that decides whether a
 * step records, a sort of each row into recorded, skipped or logged, and the texts for the
 * invalid-row log line and for numbers.
 */
#include "RegrasGravacao.h"

#include <cstdlib>

#include "FaixaLeitura.h"
#include "UntConst.h"

namespace RegrasGravacao {

bool IntervaloVencido(const QDateTime& ultimaGravacao, const QDateTime& agora, int minutos) {
    if (!ultimaGravacao.isValid()) {
        return true;
    }
    // msecsTo is negative when the clock was set back, hence the absolute value. Integer division
    // truncates, so 9 min 59 s counts as 9 and is not due for an interval of 10.
    const qint64 decorridos = std::llabs(ultimaGravacao.msecsTo(agora)) / 60000;
    return decorridos >= minutos;
}

Destino Classificar(const TLinhaLeitura& linha) {
    if (FaixaLeitura::ValorLeitura(linha.Temperatura) && FaixaLeitura::ValorLeitura(linha.Umidade)) {
        return Destino::Gravar;
    }
    const QLatin1String naoMonitorado(UntConst::kValorNaoMonitorado);
    // This point is reached only when at least one value is not a number; the row is skipped
    // quietly only when both values are the not-monitored sentinel.
    if (linha.Temperatura == naoMonitorado && linha.Umidade == naoMonitorado) {
        return Destino::Ignorar;
    }
    return Destino::Invalida;
}

QString LinhaDadoInvalido(const TLinhaLeitura& linha) {
    return "Dado Invalido de Temperatura e Umidade no Sensor: " + linha.Termometro +
           " quando grava no banco de dados - Dados Temperatura: " + linha.TemperaturaMostrar +
           " - Dados Umidade: " + linha.UmidadeMostrar;
}

QString TextoNumero(double valor, const QLocale& local) {
    QLocale semGrupos = local;
    semGrupos.setNumberOptions(QLocale::OmitGroupSeparator);
    // With the pt_BR locale, 23.5 gives "23,5" and 1234.5 gives "1234,5", with no group separator.
    return semGrupos.toString(valor, 'f', QLocale::FloatingPointShortest);
}

}  // namespace RegrasGravacao
