#include "RegrasGravacao.h"

#include <cstdlib>

#include "UntConst.h"

namespace RegrasGravacao {

bool IntervaloVencido(const QDateTime& ultimaGravacao, const QDateTime& agora, int minutos) {
    const qint64 decorridos = std::llabs(ultimaGravacao.msecsTo(agora)) / 60000;
    return decorridos >= minutos;
}

bool EhSentinela(const QString& valor) {
    return valor == QLatin1String(UntConst::kValorSemLeitura) ||
           valor == QLatin1String(UntConst::kValorSemSensor) ||
           valor == QLatin1String(UntConst::kValorNaoMonitorado);
}

Destino Classificar(const TLinhaLeitura& linha) {
    if (!EhSentinela(linha.Temperatura) && !EhSentinela(linha.Umidade)) {
        return Destino::Gravar;
    }
    const QLatin1String naoMonitorado(UntConst::kValorNaoMonitorado);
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

bool Numero(const QString& texto, const QLocale& local, double* valor) {
    QLocale estrito = local;
    estrito.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    *valor = estrito.toDouble(texto.trimmed(), &ok);
    return ok;
}

QString TextoNumero(double valor, const QLocale& local) {
    QLocale semGrupos = local;
    semGrupos.setNumberOptions(QLocale::OmitGroupSeparator);
    return semGrupos.toString(valor, 'f', QLocale::FloatingPointShortest);
}

}  // namespace RegrasGravacao
