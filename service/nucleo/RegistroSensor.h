#pragma once

#include <QString>

// One sensor of the configuration: a row of the configuration database's SENSOR table as the service
// holds it in teSensor. Plain value, copied freely between threads.
struct TRegistroSensor {
    int Sensor = 0;  // 1 to 30
    QString NomeSensor;
    double TemperaturaMinima = 0;
    double TemperaturaMaxima = 0;
    double UmidadeMinima = 0;
    double UmidadeMaxima = 0;
    QString IP;  // may hold blanks from the client's entry mask
    int Porta = 0;
    QString Testar;
    QString Resultado;
    QString Status;  // "N" not monitored; anything else monitored
};
