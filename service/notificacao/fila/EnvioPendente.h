#pragma once

#include <QDateTime>
#include <QString>

// One alert message that could not be delivered yet and waits for another attempt: an e-mail to one
// recipient or an SMS to one number. It lives in memory in the delivery that owns it and, while it waits,
// as one row of FILAENVIO so that it survives a restart. Plain value.
struct TEnvioPendente {
    enum class Tipo { Email, Sms };

    QString id;  // row key, made when the message is queued
    Tipo tipo = Tipo::Email;
    QString remetente;     // e-mail: envelope sender and "From"; SMS: empty
    QString destinatario;  // e-mail: the one recipient; SMS: the number (area code and phone)
    QString para;          // e-mail: the "To" header; SMS: empty
    QString assunto;       // e-mail: subject; SMS: empty
    QString corpo;         // e-mail body or SMS text
    QDateTime primeira;    // first attempt
    int falhas = 0;        // failed attempts so far
    QDateTime proxima;     // next attempt
};
