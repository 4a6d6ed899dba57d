#pragma once

#include <QDateTime>
#include <QList>
#include <QStringList>

#include "ConfirmacaoCiclos.h"
#include "CicloAlerta.h"
#include "LinhaLeitura.h"

class IArmazemChaves;
class IEnviadorSms;
class IRegistroEventos;
class TListaTermometros;

// The SMS alert steps of the monitoring cycle: the sensors' alerts (MonitorarSMS) and the remote module's
// (MonitorarSMSModuloRemoto). Each step words this cycle's alerts (the sentences only go to the event
// rows), counts the cycles that had any, and on the third such cycle sends the general alert text to
// every level-1 recipient when the resend interval has run out, recording one event per alert and
// recipient. Alerts whose alarm was acknowledged neither count for the resend nor go out. Sending is
// synchronous. Lives on the worker thread; every reference given must outlive it.
class TAlertaSemLeitura;
class TRegistroAlarmes;

class TAlertasSms {
  public:
    TAlertasSms(TListaTermometros& teListaTermometros, IArmazemChaves& chaves, IRegistroEventos& eventos,
                IEnviadorSms& enviador);
    TAlertasSms(const TAlertasSms&) = delete;
    TAlertasSms& operator=(const TAlertasSms&) = delete;

    // Nothing while NOTIFICARSMS is off.
    void MonitorarSMS(const QList<TLinhaLeitura>& linhas, const TCicloAlerta& ciclo);
    // Nothing while NOTIFICARSMS or ACIONARMODULOREMOTO is off.
    void MonitorarSMSModuloRemoto(const TCicloAlerta& ciclo);
    // The silent-sensor alarm whose sentences join this channel's alerts (none: no such alerts); must
    // outlive this object.
    void DefinirSemLeitura(TAlertaSemLeitura* semLeitura) { m_semLeitura = semLeitura; }
    // The open alarms: acknowledged ones are skipped, sent ones marked (none: every alert goes out).
    void DefinirAlarmes(TRegistroAlarmes* alarmes) { m_alarmes = alarmes; }
    // Counters to 0 and the module stamp to "never" (each configuration load).
    void Reiniciar();

    const QStringList& MensagemSms() const { return ttyMensagemSms; }
    const QStringList& SensorMensagemSms() const { return ttySensorMensagemSms; }
    const QStringList& MensagemEventoSms() const { return ttyMensagemEventoSms; }
    const QStringList& MensagemModRemoto() const { return ttyMensagemModRemotoSms; }
    const QStringList& SensorMensagemModRemoto() const { return ttySensorMensagemModRemotoSms; }
    int ConfirmaEnvioSms() const { return tinConfirmaEnvioSms.Ciclos(); }
    int ConfirmaEnvioModRemotoSms() const { return tinConfirmaEnvioModRemotoSms.Ciclos(); }

  private:
    void ComporAlertaSms(const QList<TLinhaLeitura>& linhas, const TCicloAlerta& ciclo);
    void EnviarAlertaSms(const TCicloAlerta& ciclo);
    void EnviarSmsModuloRemoto(const TCicloAlerta& ciclo);
    void Enviar(const TContaSms& conta, const QString& texto, const TCicloAlerta& ciclo);
    void EnviarVoltaram(const TCicloAlerta& ciclo);
    bool Reconhecido(const QString& chave) const;
    void MarcarEnviado(const QString& chave, const TCicloAlerta& ciclo);

    TListaTermometros& m_lista;
    IArmazemChaves& m_chaves;
    IRegistroEventos& m_eventos;
    IEnviadorSms& m_enviador;

    QStringList ttyMensagemSms;
    QStringList ttySensorMensagemSms;
    QStringList ttyMensagemEventoSms;
    QStringList ttyMensagemModRemotoSms;
    QStringList ttySensorMensagemModRemotoSms;
    QStringList ttyMensagemEventoModRemotoSms;
    TConfirmacaoCiclos tinConfirmaEnvioSms;
    TConfirmacaoCiclos tinConfirmaEnvioModRemotoSms;
    QDateTime tdtUltTempExcModRemotoSms;
    TAlertaSemLeitura* m_semLeitura = nullptr;
    TRegistroAlarmes* m_alarmes = nullptr;
    qsizetype m_inicioSemLeitura = 0;  // first position of ttyMensagemSms that is a silent-sensor alert
    QStringList m_chavesAlarme;        // the alarm key of each entry of ttyMensagemSms
    QStringList m_chavesAlarmeModulo;  // the alarm key of each entry of ttyMensagemModRemotoSms
};
