#pragma once

#include <QString>

#include "LinhaGrade.h"

// The latest reading of one sensor (a row of TeTemperatura). Values are texts: a number written with
// the process's decimal separator, or one of the sentinels of UntConst. Plain value.
struct TLinhaLeitura {
    QString Termometro;  // "1" to "30"
    QString Temperatura;
    QString TemperaturaMostrar;
    QString Umidade;
    QString UmidadeMostrar;
    QString ForaFaixa = QStringLiteral("N");
    QString ForaFaixaUmidade = QStringLiteral("N");
    QString NomeSensor;  // at most 20 characters
    QString Endereco;    // the sensor's address and port as configured, "ip:porta"; empty without a sensor
    double TemperaturaMinima = 0;
    double TemperaturaMaxima = 0;
    double TemperaturaMinimaInferior = 0;
    double TemperaturaMinimaSuperior = 0;
    double TemperaturaMaximaInferior = 0;
    double TemperaturaMaximaSuperior = 0;
    double UmidadeMinima = 0;
    double UmidadeMaxima = 0;
    double UmidadeMinimaInferior = 0;
    double UmidadeMinimaSuperior = 0;
    double UmidadeMaximaInferior = 0;
    double UmidadeMaximaSuperior = 0;
};

// The displayable part of a reading row (a row of teGridTemp), as clients and the status page get it, is
// TLinhaGrade (LinhaGrade.h, shared with the client).
