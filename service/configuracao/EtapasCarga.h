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

    // After the recipient tables are opened: the SMS sender reads its provider table again.
    virtual void RelerProvedoresSms() = 0;

    // Within the reading of the keys, each as soon as its keys are read, so that delivery never runs on
    // older settings than the alert rules after a load that fails further on.
    // The SMS sender takes its settings: the balance timer (15 000 ms, on only with SMS alerts) and
    // the last known balance back to "-1".
    virtual void AplicarAjustesSms(const TParametrosServico& parametros) = 0;
    // The dialer timer on or off (ACIONARDIS).
    virtual void LigarTimerDiscador(bool ligado) = 0;
    // The e-mail delivery takes its settings (server, port, login, TLS mode, type).
    virtual void AplicarAjustesEmail(const TParametrosServico& parametros) = 0;

    // Before the web settings are read: the SMTP pool counters back to 0.
    virtual void ZerarContadoresSmtp() = 0;

    // The alert rules start afresh before their next step: the 30 slots of teListaTermometros rebuilt,
    // their counters at 0, the remote module's alert stamps at "never". Asked for with the remote
    // module's settings, again after the sensors are loaded and again after the e-mail list, so that a
    // worker step running in the middle of the load does not carry its state past the load.
    virtual void ReiniciarAlertas() = 0;
    // After the sensors are loaded: the readings table and its grid copy (which logs "Configurando nome
    // do Sensor ..." per row and the two "DataSet auxliar" lines).
    virtual void ReconstruirTabelaLeituras(const QList<TRegistroSensor>& teSensor, int tinQtdeSensor) = 0;
    // After the e-mail list: the dialer's confirmation and event counters back to 0.
    virtual void ZerarContadoresDiscador() = 0;

    // Last step: the web server started with these settings when SERVIDORWWW is on, otherwise stopped.
    virtual void AplicarAjustesServidorWeb(const TParametrosServico& parametros) = 0;
};
