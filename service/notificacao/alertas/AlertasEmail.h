#pragma once

#include <QDateTime>
#include <QList>
#include <QStringList>

#include "ConfirmacaoCiclos.h"
#include "CicloAlerta.h"
#include "LinhaLeitura.h"

class IArmazemChaves;
class IFilaEmail;
class IRegistroEventos;
class TAlertaSemLeitura;
class TListaTermometros;
class TRegistroAlarmes;
struct TContaEmail;

// The e-mail alert steps of the monitoring cycle: the sensors' alerts (MonitorarEmail) and the remote
// module's (MonitorarEmailModuloRemoto). Each step words this cycle's alerts, counts the cycles that had
// any, and on the third such cycle queues one e-mail per due alert and level-1 recipient and records one
// event each. An alert whose alarm was acknowledged is not sent again. Lists, counters and the module
// stamp persist across cycles until Reiniciar. Lives on the worker thread; every reference given must
// outlive it.
class TAlertasEmail {
  public:
    TAlertasEmail(TListaTermometros& teListaTermometros, IArmazemChaves& chaves, IRegistroEventos& eventos,
                  IFilaEmail& fila);
    TAlertasEmail(const TAlertasEmail&) = delete;
    TAlertasEmail& operator=(const TAlertasEmail&) = delete;

    // Nothing while NOTIFICAREMAIL is off.
    void MonitorarEmail(const QList<TLinhaLeitura>& linhas, const TCicloAlerta& ciclo);
    // Nothing while NOTIFICAREMAIL or ACIONARMODULOREMOTO is off.
    void MonitorarEmailModuloRemoto(const TCicloAlerta& ciclo);
    // The silent-sensor alarm whose sentences join this channel's alerts (none: no such alerts); must
    // outlive this object.
    void DefinirSemLeitura(TAlertaSemLeitura* semLeitura) { m_semLeitura = semLeitura; }
    // The open alarms: acknowledged ones are skipped, sent ones marked (none: every alert goes out).
    void DefinirAlarmes(TRegistroAlarmes* alarmes) { m_alarmes = alarmes; }
    // Counters to 0 and the module stamp to "never" (each configuration load).
    void Reiniciar();

    const QStringList& Mensagem() const { return ttyMensagem; }
    const QStringList& SensorMensagem() const { return ttySensorMensagem; }
    const QStringList& MensagemEvento() const { return ttyMensagemEvento; }
    const QStringList& MensagemModRemoto() const { return ttyMensagemModRemotoEmail; }
    const QStringList& SensorMensagemModRemoto() const { return ttySensorMensagemModRemotoEmail; }
    const QStringList& MensagemEventoModRemoto() const { return ttyMensagemEventoModRemotoEmail; }
    // The alarm key of each entry of Mensagem() (ChaveAlarme).
    const QStringList& ChavesAlarme() const { return m_chavesAlarme; }
    int ConfirmaEnvioEmail() const { return tinConfirmaEnvioEmail.Ciclos(); }
    int ConfirmaEnvioEmailModRem() const { return tinConfirmaEnvioEmailModRem.Ciclos(); }

  private:
    void ComporAlertaEmail(const QList<TLinhaLeitura>& linhas, const TCicloAlerta& ciclo);
    void EnfileirarEmailAlerta(const TCicloAlerta& ciclo);
    void EnfileirarEmailModuloRemoto(const TCicloAlerta& ciclo);
    void Enfileirar(const TContaEmail& conta, const QString& mensagem, const QString& prefixo,
                    const TCicloAlerta& ciclo);
    bool PodeEnviar(bool jobEmCurso, const TCicloAlerta& ciclo) const;
    void EnfileirarVoltaram(const TCicloAlerta& ciclo);
    bool Reconhecido(const QString& chave) const;
    void MarcarEnviado(const QString& chave, const TCicloAlerta& ciclo);

    TListaTermometros& m_lista;
    IArmazemChaves& m_chaves;
    IRegistroEventos& m_eventos;
    IFilaEmail& m_fila;

    QStringList ttyMensagem;
    QStringList ttySensorMensagem;
    QStringList ttyMensagemEvento;
    QStringList ttyMensagemModRemotoEmail;
    QStringList ttySensorMensagemModRemotoEmail;
    QStringList ttyMensagemEventoModRemotoEmail;
    TConfirmacaoCiclos tinConfirmaEnvioEmail;
    TConfirmacaoCiclos tinConfirmaEnvioEmailModRem;
    QDateTime tdtUltTempExcModRemotoEmail;
    TAlertaSemLeitura* m_semLeitura = nullptr;
    TRegistroAlarmes* m_alarmes = nullptr;
    qsizetype m_inicioSemLeitura = 0;  // first position of ttyMensagem that is a silent-sensor alert
    QStringList m_chavesAlarme;        // the alarm key of each entry of ttyMensagem
    QStringList m_chavesAlarmeModulo;  // the alarm key of each entry of ttyMensagemModRemotoEmail
};
