#pragma once

#include <QList>
#include <QString>

#include "TabelaRemota.h"

// One row of the client's grid table: the service's grid snapshot with every value as trimmed text.
struct TLinhaGrade {
    QString Termometro;
    QString Temperatura;
    QString TemperaturaMostrar;
    QString Umidade;
    QString UmidadeMostrar;
    QString ForaFaixa;
    QString ForaFaixaUmidade;
    QString NomeSensor;
    QString TemperaturaMinima;
    QString TemperaturaMaxima;
    QString UmidadeMinima;
    QString UmidadeMaxima;
};

namespace LinhaGrade {

// The snapshot's rows copied column by column (missing columns stay empty).
QList<TLinhaGrade> Copiar(const TTabelaRemota& snapshot);
// True for "999999", "999997" and "999996": codes, never numbers.
bool EhCodigo(const QString& valor);

}  // namespace LinhaGrade
