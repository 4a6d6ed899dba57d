#pragma once

#include <atomic>

#include <QList>

#include "RegistroSensor.h"

// Which sensor the worker reads next (tinSensorAtual): one sensor per call, 1 to tinQtdeSensor and then
// from 1 again, and the configuration row of that sensor. A device test moves the position (1 for a
// sensor, 31 for the dialer), so the cycle goes on after the sensor it tested. Owned by the service
// object; the worker and the request thread use it, every operation is safe on any thread.
//
//   rodizio.Zerar();                                    // start and end of each cycle
//   const int n = rodizio.Proximo(tinQtdeSensor);       // before each sensor read
//   const TRegistroSensor s = TRodizioSensores::Procurar(teSensor, n);
class TRodizioSensores {
  public:
    TRodizioSensores() = default;
    TRodizioSensores(const TRodizioSensores&) = delete;
    TRodizioSensores& operator=(const TRodizioSensores&) = delete;

    void Zerar() { Posicionar(0); }
    void Posicionar(int sensor) { tinSensorAtual = sensor; }
    int Atual() const { return tinSensorAtual.load(); }
    // The sensor after the current one, back to 1 past "quantidade"; it becomes the current one.
    int Proximo(int quantidade);

    // The row of sensor "sensor" in "teSensor" (the last one when there are several); a sensor without a
    // row reads as port 0 and status "N", which the read step skips.
    static TRegistroSensor Procurar(const QList<TRegistroSensor>& teSensor, int sensor);

  private:
    std::atomic<int> tinSensorAtual{0};
};
