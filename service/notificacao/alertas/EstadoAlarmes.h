#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include "Alarme.h"
#include "CondicoesAlarme.h"
#include "ConfirmacaoCiclos.h"

// The open alarms and their life, without I/O: an alarm opens at the cycle that confirms its alert (the
// third cycle with an alert, counted as the e-mail and SMS steps count them: the sensors' alarms
// together, the module's apart), stays open while its value is out of range (or unknown), and closes
// the first cycle it is back in range or no longer applies. Acknowledging marks it; an acknowledged
// alarm stays acknowledged until it closes. The level an unacknowledged alarm has reached follows from
// the minutes since it opened. One thread at a time (TRegistroAlarmes guards it).
//
//   TEstadoAlarmes::TMudancas m = estado.Observar(condicoes, agora);   // each cycle
//   if (estado.Reconhecido("T3")) { ...no resend... }
class TEstadoAlarmes {
  public:
    struct TMudancas {
        QList<TAlarme> abertos;
        QList<TAlarme> fechados;
    };

    // The alarms kept from before a restart.
    void Carregar(const QList<TAlarme>& alarmes);
    // The confirmation counts start again (each configuration load); the open alarms stay.
    void Reiniciar();
    TMudancas Observar(const QList<TCondicaoAlarme>& condicoes, const QDateTime& agora);

    bool Aberto(const QString& chave) const { return m_abertos.contains(chave); }
    bool Reconhecido(const QString& chave) const;
    // By the moment they opened, then by key.
    QList<TAlarme> Abertos() const;
    const TAlarme* Procurar(const QString& chave) const;
    void Substituir(const TAlarme& alarme);  // an open alarm's new state

    // The alarms an acknowledgement of "alvo" covers: one key (any letter case) or "*" (every open alarm
    // not acknowledged yet). Raises std::invalid_argument with the reason when there is none.
    QList<TAlarme> ParaReconhecer(const QString& alvo) const;

    // The level due "agora" for an alarm open since "abertoEm": 1, then 2 after "minutos" minutes and 3
    // after twice that; always 1 when "minutos" is 0 or less (escalation off).
    static int NivelDevido(const QDateTime& abertoEm, const QDateTime& agora, int minutos);
    static constexpr int kNivelMaximo = 3;

  private:
    TConfirmacaoCiclos m_confirmaSensores;
    TConfirmacaoCiclos m_confirmaModulo;
    QHash<QString, TAlarme> m_abertos;
};
