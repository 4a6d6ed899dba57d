#pragma once

#include <mutex>

#include <QDateTime>
#include <QList>
#include <QString>

#include "Alarme.h"
#include "CondicoesAlarme.h"
#include "EstadoAlarmes.h"
#include "RegistroTrilha.h"

// Where the open alarms are kept (ALARMEABERTO of Termometro.gdb), so they survive a restart. Opening,
// updating and closing log their own failures and never raise (the alarm goes on in memory); the
// acknowledgement is recorded with its event and its audit trail rows in one transaction and raises
// when it cannot be.
class IPersistenciaAlarmes {
  public:
    virtual ~IPersistenciaAlarmes() = default;
    virtual QList<TAlarme> CarregarAlarmes() = 0;
    virtual void AbrirAlarme(const TAlarme& alarme) = 0;
    virtual void AtualizarAlarme(const TAlarme& alarme) = 0;
    virtual void FecharAlarme(const TAlarme& alarme) = 0;
    virtual void ReconhecerAlarmes(const QList<TAlarme>& alarmes, const TAutoria& autoria) = 0;
};

// The open alarms of the service, shared by the worker (which observes each cycle, sends and escalates)
// and the remote interface (which lists and acknowledges): TEstadoAlarmes under one lock, written
// through to its store. Any thread; "persistencia" must outlive it.
//
//   alarmes.Observar(condicoes, agora);                       // worker, each cycle
//   if (!alarmes.Reconhecido(chave)) { ...send... alarmes.MarcarEnviado(chave, CanalAlarme::Email, 1); }
//   alarmes.Reconhecer("T3", "porta fechada", autoria, agora);  // a remote call
class TRegistroAlarmes {
  public:
    explicit TRegistroAlarmes(IPersistenciaAlarmes& persistencia);
    TRegistroAlarmes(const TRegistroAlarmes&) = delete;
    TRegistroAlarmes& operator=(const TRegistroAlarmes&) = delete;

    // The alarms kept by the store (at start); their acknowledgements not yet announced are announced.
    void Carregar();
    void Reiniciar();
    void Observar(const QList<TCondicaoAlarme>& condicoes, const QDateTime& agora);

    bool Reconhecido(const QString& chave) const;
    QList<TAlarme> Abertos() const;
    // The alarm's messages reached "nivel" on "canal" (kept as the highest level sent).
    void MarcarEnviado(const QString& chave, CanalAlarme canal, int nivel);

    // Acknowledges "alvo" (a key, or "*" for every open alarm not acknowledged) with the operator's
    // comment: checked (RegrasReconhecimento), recorded, and queued to be announced. Returns the alarms
    // acknowledged. Raises std::invalid_argument with the reason for the operator, or the store's error.
    QList<TAlarme> Reconhecer(const QString& alvo, const QString& comentario, const TAutoria& autoria,
                              const QDateTime& agora);
    // The acknowledgements still to be announced, handed over once (the worker announces them).
    QList<TAlarme> TomarAvisosPendentes();

  private:
    IPersistenciaAlarmes& m_persistencia;
    mutable std::mutex m_mutex;
    TEstadoAlarmes m_estado;  // guarded by m_mutex
    QList<TAlarme> m_avisos;  // guarded by m_mutex
};
