#pragma once

#include <QDateTime>
#include <QString>

#include "ChaveAlarme.h"

// An open alarm: a sensor out of range (temperature "T<n>", humidity "U<n>"), a silent sensor ("S<n>")
// or an activated input of the remote module ("M1", "M2"), from its first confirmed alert until the
// sensor is back in range. Who acknowledged it, and how far its messages went: the highest level sent
// by e-mail and by SMS (0 none yet; 1 the first recipients, 2 and 3 the escalations). Plain value.
struct TAlarme {
    QString chave;
    QString termometro;  // the sensor number ("1" for the module), as events carry it
    QString nome;        // the sensor's (or the input's) name
    QString frase;       // the alert sentence of the latest cycle
    QDateTime abertoEm;
    int nivelEmail = 0;
    int nivelSms = 0;
    bool reconhecido = false;
    QDateTime reconhecidoEm;
    QString reconhecidoPor;
    QString hostReconhecimento;
    QString comentario;
    bool avisoPendente = false;  // the acknowledgement still has to be announced to its recipients
};

enum class CanalAlarme { Email = 0, Sms = 1 };
