#pragma once

#include <QDateTime>
#include <QList>

#include "Destinatarios.h"
#include "EntradaModuloRemoto.h"
#include "ParametrosServico.h"

// What one notification step needs besides the readings: the working fields of the last configuration
// load, the recipient lists, the module inputs read in this cycle and "now". Plain value, built by the
// service object on the worker thread before each step.
struct TCicloAlerta {
    TParametrosServico parametros;
    QList<TContaEmail> teEmailsLista;
    QList<TContaSms> teSmsLista;
    TEntradasModuloRemoto modulo;
    QDateTime agora;
};
