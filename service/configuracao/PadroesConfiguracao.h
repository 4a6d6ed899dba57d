#pragma once

#include <QList>
#include <QString>

// The defaults a configuration load writes, in the order it writes them.
struct TPadraoChave {
    QString chave;
    QString padrao;
    bool forcado = false;  // overwritten at every load, whatever is stored
};

struct TPadraoSensor {
    QString coluna;
    QString padrao;
};

namespace PadroesConfiguracao {

// Every key of CONFIGSISTEMA that has a default (SALVAREM / SALVAREMUMIDADE are written later, when
// read empty, because they depend on the program folder).
const QList<TPadraoChave>& Chaves();
// The columns of sensor 1 written at the first load when they are empty.
const QList<TPadraoSensor>& Sensor1();

}  // namespace PadroesConfiguracao
