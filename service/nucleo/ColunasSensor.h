#pragma once

#include <QStringList>

// The columns of the configuration table SENSOR in the table's order: the order of the sensor insert
// (TTabelaSensores), of the values SetGravarDadosSensor hands it and of the GetListaSensor table.
namespace ColunasSensor {

inline const QStringList& Nomes() {
    static const QStringList nomes{"SENSOR",
                                   "NOMESENSOR",
                                   "TEMPERATURAMINIMA",
                                   "TEMPERATURAMAXIMA",
                                   "UMIDADEMINIMA",
                                   "UMIDADEMAXIMA",
                                   "IP",
                                   "PORTA",
                                   "TESTAR",
                                   "RESULTADO",
                                   "STATUS"};
    return nomes;
}

}  // namespace ColunasSensor
