#pragma once

#include <atomic>
#include <memory>

#include <QList>

#include "AlertaSemLeitura.h"
#include "AlertasEmail.h"
#include "AlertasEscalonamento.h"
#include "AlertasSms.h"
#include "CicloAlerta.h"
#include "LinhaLeitura.h"
#include "ListaTermometros.h"

class IArmazemChaves;
class IEnviadorSms;
class IFilaEmail;
class IRegistroEventos;
class TRegistroAlarmes;

// The four notification steps of the monitoring cycle, in the order the worker calls them, with the
// state they keep between cycles (alert lists, confirmation counters, resend stamps of
// teListaTermometros and of the remote module). Owned by the service object; the interfaces given must
// outlive it. The steps run on the worker thread; Reiniciar may be called from any thread (a configuration
// load) and takes effect before the next step starts.
//
//   TRegrasAlerta regras(chaves, eventos, filaEmail, enviadorSms);
//   regras.Reiniciar();                       // each configuration load
//   regras.MonitorarEmail(tabela.Copiar(), ciclo);
//   regras.MonitorarEmailModuloRemoto(ciclo);
//   regras.MonitorarSMS(linhas, ciclo);
//   regras.MonitorarSMSModuloRemoto(ciclo);
//   regras.MonitorarEscalonamento(ciclo);
//
// With the open alarms given (DefinirAlarmes), each cycle also observes them (in MonitorarEmail, before
// anything is sent), acknowledged alarms are not sent again, and the last step escalates and announces.
class TRegrasAlerta {
  public:
    TRegrasAlerta(IArmazemChaves& chaves, IRegistroEventos& eventos, IFilaEmail& fila,
                  IEnviadorSms& enviador);
    ~TRegrasAlerta();
    TRegrasAlerta(const TRegrasAlerta&) = delete;
    TRegrasAlerta& operator=(const TRegrasAlerta&) = delete;

    // Counters to 0, teListaTermometros rebuilt (30 empty slots), module stamps to "never".
    void Reiniciar();

    void MonitorarEmail(const QList<TLinhaLeitura>& linhas, const TCicloAlerta& ciclo);
    void MonitorarEmailModuloRemoto(const TCicloAlerta& ciclo);
    void MonitorarSMS(const QList<TLinhaLeitura>& linhas, const TCicloAlerta& ciclo);
    void MonitorarSMSModuloRemoto(const TCicloAlerta& ciclo);
    // Escalation and the announcement of acknowledgements; nothing without the open alarms.
    void MonitorarEscalonamento(const TCicloAlerta& ciclo);
    // "alarmes" must outlive this object; before the first step.
    void DefinirAlarmes(TRegistroAlarmes* alarmes);

    // Worker thread only.
    const TAlertasEmail& Email() const { return m_email; }
    const TAlertasSms& Sms() const { return m_sms; }
    const TListaTermometros& ListaTermometros() const { return teListaTermometros; }
    const TAlertaSemLeitura& SemLeitura() const { return m_semLeitura; }

  private:
    void AplicarReinicio();

    std::atomic<bool> m_reiniciar{false};
    TListaTermometros teListaTermometros;
    TAlertaSemLeitura m_semLeitura;  // observed once a cycle, in MonitorarEmail
    TAlertasEmail m_email;
    TAlertasSms m_sms;
    IArmazemChaves& m_chaves;
    IRegistroEventos& m_eventos;
    IFilaEmail& m_fila;
    IEnviadorSms& m_enviador;
    TRegistroAlarmes* m_alarmes = nullptr;
    std::unique_ptr<TAlertasEscalonamento> m_escalonamento;
};
