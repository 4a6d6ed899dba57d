#pragma once

#include <QString>

#include "MailData.h"

// The delivery subsystem as the alert rules see it: the e-mail queue with its job flags, and the SMS
// sender. Implementations are safe to call from the worker thread.
class IFilaEmail {
  public:
    virtual ~IFilaEmail() = default;
    virtual void Enfileirar(const TMailData& mail) = 0;
    virtual void IniciarEnvioEmail() = 0;
    virtual bool FStartedJob() const = 0;
    virtual bool FStartedJobMRem() const = 0;
};

class IEnviadorSms {
  public:
    virtual ~IEnviadorSms() = default;
    // Sends one SMS through the configured provider; provider errors of codes "1" and "2" are raised.
    virtual void EnviarSms(const QString& pstUrl, const QString& pstUsuario, const QString& pstSenha,
                           const QString& pstNumero, const QString& pstMensagem) = 0;
};
