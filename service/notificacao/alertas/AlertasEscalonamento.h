#pragma once

#include <QString>

#include "Alarme.h"
#include "CicloAlerta.h"

class IArmazemChaves;
class IEnviadorSms;
class IFilaEmail;
class IRegistroEventos;
class TRegistroAlarmes;

// The last notification step of the cycle: the escalation of the alarms nobody acknowledged (after
// ESCALONAMENTOMIN minutes once to the level-2 recipients, after twice that once to level 3, on each
// channel that is on), then the announcement of each new acknowledgement ("Alarme de <sensor>
// reconhecido por <nome>: <comentário>") to every recipient the alarm reached. The texts of an
// escalation say its level; each message records its event. Lives on the worker thread; every
// reference given must outlive it.
//
//   TAlertasEscalonamento escalonamento(alarmes, chaves, eventos, fila, enviador);
//   escalonamento.Monitorar(ciclo);  // after the four alert steps
class TAlertasEscalonamento {
  public:
    TAlertasEscalonamento(TRegistroAlarmes& alarmes, IArmazemChaves& chaves, IRegistroEventos& eventos,
                          IFilaEmail& fila, IEnviadorSms& enviador);
    TAlertasEscalonamento(const TAlertasEscalonamento&) = delete;
    TAlertasEscalonamento& operator=(const TAlertasEscalonamento&) = delete;

    void Monitorar(const TCicloAlerta& ciclo);

    // Event kinds of the acknowledgement's announcement.
    static constexpr int kEventoAvisoEmail = 14;
    static constexpr int kEventoAvisoSms = 15;

    // The e-mail subject and the beginning of the SMS of a level: "[Nível 2] " / "Nivel 2 - ".
    static QString AssuntoNivel(int nivel, const QString& frase);
    static QString TextoNivel(int nivel, qint64 minutos, const QString& frase, bool sms);

  private:
    void Escalonar(const TAlarme& alarme, const TCicloAlerta& ciclo);
    void EscalonarEmail(const TAlarme& alarme, int nivel, const TCicloAlerta& ciclo);
    void EscalonarSms(const TAlarme& alarme, int nivel, const TCicloAlerta& ciclo);
    void Anunciar(const TAlarme& alarme, const TCicloAlerta& ciclo);
    bool EmailLigado(const TCicloAlerta& ciclo) const;
    bool SmsLigado(const TCicloAlerta& ciclo) const;

    TRegistroAlarmes& m_alarmes;
    IArmazemChaves& m_chaves;
    IRegistroEventos& m_eventos;
    IFilaEmail& m_fila;
    IEnviadorSms& m_enviador;
};
