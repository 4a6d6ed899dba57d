#pragma once

#include <QList>

#include "ParametrosServico.h"
#include "RegistroSensor.h"

// The steps of a configuration load that belong to other subsystems, called by the loader at their
// place in its order so that the log lines keep their sequence. The service object implements them;
// they run on the thread that loads (main thread at creation, a remote thread on a refresh).
class IEtapasCarga {
  public:
    virtual ~IEtapasCarga() = default;

    // After the recipient tables are opened: re-read the SMS provider table.
    virtual void RecarregarProvedoresSms() = 0;
    // Within the reading of the keys, each as soon as its keys are read, so that delivery never runs on
    // older settings than the alert rules after a load that fails further on: the SMS settings with the
    // balance timer (15 000 ms, on only with SMS alerts) and the last known balance back to "-1"; the
    // dialer timer (on with ACIONARDIS); the e-mail settings (server, port, login, TLS mode, type).
    virtual void AplicarSms(const TParametrosServico& parametros) = 0;
    virtual void AjustarTimerDiscador(bool ligado) = 0;
    virtual void AplicarEmail(const TParametrosServico& parametros) = 0;
    // Before the web settings are read: the SMTP pool counters back to 0.
    virtual void ReiniciarContadoresSmtp() = 0;
    // With the remote module's settings: its two alert stamps back to "never".
    virtual void ZerarAlertasModuloRemoto() = 0;
    // After the sensors are loaded: the 30 alert slots, then the readings table and its grid copy
    // (which logs "Configurando nome do Sensor ..." per row and the two "DataSet auxliar" lines).
    virtual void ReconstruirListaTermometros() = 0;
    virtual void ReconstruirTabelaLeituras(const QList<TRegistroSensor>& teSensor, int tinQtdeSensor) = 0;
    // After the e-mail list: the alert and dialer counters back to 0.
    virtual void ZerarContadoresAlerta() = 0;
    // Last step: start the web server when SERVIDORWWW is on (with these settings), otherwise stop it.
    virtual void AplicarServidorWeb(const TParametrosServico& parametros) = 0;
};
