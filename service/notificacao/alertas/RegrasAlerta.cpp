/*
 * Runs the alert steps of each monitoring cycle by handing them to the e-mail, SMS and escalation
 * components. All three share one thermometer list and one no-reading tracker owned here. Every
 * step first applies any pending reset, so a reset requested elsewhere lands between steps on the
 * worker thread. MonitorarEmail is the only step that refreshes the no-reading tracker and the
 * alarm register, so the later steps of the cycle read what it observed.
 */
#include "RegrasAlerta.h"

#include "CondicoesAlarme.h"
#include "RegistroAlarmes.h"
#include "TextoAlerta.h"

TRegrasAlerta::TRegrasAlerta(IArmazemChaves& chaves, IRegistroEventos& eventos, IFilaEmail& fila,
                             IEnviadorSms& enviador)
    : m_email(teListaTermometros, chaves, eventos, fila),
      m_sms(teListaTermometros, chaves, eventos, enviador),
      m_chaves(chaves),
      m_eventos(eventos),
      m_fila(fila),
      m_enviador(enviador) {
    // Both channels get the same tracker, so the silent sensors found once per cycle in
    // MonitorarEmail also hold for the SMS step.
    m_email.DefinirSemLeitura(&m_semLeitura);
    m_sms.DefinirSemLeitura(&m_semLeitura);
}

TRegrasAlerta::~TRegrasAlerta() = default;

void TRegrasAlerta::DefinirAlarmes(TRegistroAlarmes* alarmes) {
    m_alarmes = alarmes;
    m_email.DefinirAlarmes(alarmes);
    m_sms.DefinirAlarmes(alarmes);
    // Each call builds a fresh escalation object for the new register, and a null register removes
    // escalation, so MonitorarEscalonamento then does nothing.
    m_escalonamento =
        alarmes ? std::make_unique<TAlertasEscalonamento>(*alarmes, m_chaves, m_eventos, m_fila, m_enviador)
                : nullptr;
}

void TRegrasAlerta::Reiniciar() {
    m_reiniciar = true;
}

void TRegrasAlerta::AplicarReinicio() {
    // exchange(false) clears the request as it reads it, so one request resets once; a Reiniciar
    // arriving during a step is kept for the next step.
    if (m_reiniciar.exchange(false)) {
        teListaTermometros.Reconstruir();
        m_email.Reiniciar();
        m_sms.Reiniciar();
        if (m_alarmes) {
            m_alarmes->Reiniciar();
        }
    }
}

void TRegrasAlerta::MonitorarEmail(const QList<TLinhaLeitura>& linhas, const TCicloAlerta& ciclo) {
    AplicarReinicio();
    m_semLeitura.Observar(linhas, ciclo.agora, ciclo.parametros.tinAlertaSemLeituraMin);
    // Alarms are observed before the e-mail step sends anything, so conditions, including sensors
    // newly silent, are current for this cycle's sends.
    if (m_alarmes) {
        m_alarmes->Observar(
            CondicoesAlarme::Compor({linhas, m_semLeitura.Silenciosos(), ciclo.modulo, ciclo.parametros,
                                     TextoAlerta::SeparadorDecimal(m_chaves)}),
            ciclo.agora);
    }
    m_email.MonitorarEmail(linhas, ciclo);
}

void TRegrasAlerta::MonitorarEmailModuloRemoto(const TCicloAlerta& ciclo) {
    AplicarReinicio();
    m_email.MonitorarEmailModuloRemoto(ciclo);
}

void TRegrasAlerta::MonitorarSMS(const QList<TLinhaLeitura>& linhas, const TCicloAlerta& ciclo) {
    AplicarReinicio();
    m_sms.MonitorarSMS(linhas, ciclo);
}

void TRegrasAlerta::MonitorarSMSModuloRemoto(const TCicloAlerta& ciclo) {
    AplicarReinicio();
    m_sms.MonitorarSMSModuloRemoto(ciclo);
}

void TRegrasAlerta::MonitorarEscalonamento(const TCicloAlerta& ciclo) {
    AplicarReinicio();
    if (m_escalonamento) {
        m_escalonamento->Monitorar(ciclo);
    }
}
