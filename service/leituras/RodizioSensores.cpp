/*
 * Moves the sensor position with a compare-and-swap loop, and finds a sensor's configuration row
 * by scanning the list.
 */
#include "RodizioSensores.h"

int TRodizioSensores::Proximo(int quantidade) {
    int atual = tinSensorAtual.load();
    int proximo = 0;
    do {
        // Wraps past quantidade, so with 4 sensors, 4 is followed by 1. A failed exchange reloads
        // atual and computes again.
        proximo = atual + 1 > quantidade ? 1 : atual + 1;
    } while (!tinSensorAtual.compare_exchange_weak(atual, proximo));
    return proximo;
}

TRegistroSensor TRodizioSensores::Procurar(const QList<TRegistroSensor>& teSensor, int sensor) {
    TRegistroSensor encontrado;
    encontrado.Status = QStringLiteral("N");
    for (const TRegistroSensor& r : teSensor) {
        if (r.Sensor == sensor) {
            encontrado = r;
        }
    }
    return encontrado;
}
