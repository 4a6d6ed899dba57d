#pragma once

class TConfigIni;

// The steps of one monitoring cycle as the worker thread calls them, in this order: RotinaLerSensores
// once per sensor, then the module, recording, the four notification steps, the escalation, the dialer
// step and the page. The service object implements it; tests give the worker a cycle of their own.
class ICicloMonitoramento {
  public:
    virtual ~ICicloMonitoramento() = default;

    virtual int QuantidadeSensores() = 0;  // tinQtdeSensor
    virtual void ZerarSensorAtual() = 0;   // tinSensorAtual := 0
    virtual void RotinaLerSensores() = 0;
    virtual void RotinaLerModuloRemoto() = 0;
    virtual void MonitorarGravarTempUmidBanco() = 0;
    virtual void MonitorarEmail() = 0;
    virtual void MonitorarEmailModuloRemoto() = 0;
    virtual void MonitorarSMS() = 0;
    virtual void MonitorarSMSModuloRemoto() = 0;
    // The escalation of unacknowledged alarms and the announcement of acknowledgements.
    virtual void MonitorarEscalonamento() {}
    virtual void MonitorarAcionar() = 0;
    virtual void MonitorGerarHtml() = 0;
    // Closes this thread's readings database connection so the next statement reopens it.
    virtual void FecharConexaoLeituras() = 0;
    virtual TConfigIni& Log() = 0;
};
