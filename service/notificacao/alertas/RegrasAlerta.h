#pragma once

#include <atomic>

#include <QList>

#include "AlertaSemLeitura.h"
#include "AlertasEmail.h"
#include "AlertasSms.h"
#include "CicloAlerta.h"
#include "LinhaLeitura.h"
#include "ListaTermometros.h"

class IArmazemChaves;
class IEnviadorSms;
class IFilaEmail;
class IRegistroEventos;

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
class TRegrasAlerta {
  public:
    TRegrasAlerta(IArmazemChaves& chaves, IRegistroEventos& eventos, IFilaEmail& fila,
                  IEnviadorSms& enviador);
    TRegrasAlerta(const TRegrasAlerta&) = delete;
    TRegrasAlerta& operator=(const TRegrasAlerta&) = delete;

    // Counters to 0, teListaTermometros rebuilt (30 empty slots), module stamps to "never".
    void Reiniciar();

    void MonitorarEmail(const QList<TLinhaLeitura>& linhas, const TCicloAlerta& ciclo);
    void MonitorarEmailModuloRemoto(const TCicloAlerta& ciclo);
    void MonitorarSMS(const QList<TLinhaLeitura>& linhas, const TCicloAlerta& ciclo);
    void MonitorarSMSModuloRemoto(const TCicloAlerta& ciclo);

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
};
