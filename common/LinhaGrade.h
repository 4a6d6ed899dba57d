#pragma once

#include <QString>

// One row of the readings grid as both programs know it: the service's grid copy teGridTemp, the rows
// of GetGridPrincipal and the client's grid table. Values are texts: a number written with the service's
// decimal separator, or a sentinel (UntConst::kValorSemLeitura, kValorSemSensor, kValorNaoMonitorado),
// which is never a number. Plain value.
struct TLinhaGrade {
    QString Termometro;  // "1" to "30"
    QString Temperatura;
    QString TemperaturaMostrar;
    QString Umidade;
    QString UmidadeMostrar;
    QString ForaFaixa;
    QString ForaFaixaUmidade;
    QString NomeSensor;
    double TemperaturaMinima = 0;
    double TemperaturaMaxima = 0;
    double UmidadeMinima = 0;
    double UmidadeMaxima = 0;
};

namespace LeituraGrade {

// True for "999999", "999997" and "999996": codes, never numbers.
bool EhSentinela(const QString& valor);

}  // namespace LeituraGrade
