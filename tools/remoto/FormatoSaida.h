#pragma once

#include <QJsonValue>
#include <QString>

#include "CatalogoRemoto.h"

// How arvalis-remoto prints a result: a status or a text as it is, a table as aligned columns under a
// header line, a failed table as "(sem tabela)"; with "json" the result's JSON. Pure.
namespace FormatoSaida {

QString Resultado(TipoResultado tipo, const QJsonValue& resultado, bool json);

}  // namespace FormatoSaida
