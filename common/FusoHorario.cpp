#include "FusoHorario.h"

#include <ctime>

#include <QByteArray>
#include <QtGlobal>

// Points TZ at the system zone file only when TZ is unset or empty; tzset applies it at once.
void FusoHorario::LerUmaVez() {
    if (qEnvironmentVariableIsEmpty("TZ")) {
        qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
        ::tzset();
    }
}
