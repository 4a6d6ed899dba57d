#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QStringList>

#include "LinhaGrade.h"

// The client's alert check after a grid refresh: which readings are out of range or silent for too
// long, the lines of the alert window and the texts of the events, and whether the alert window opens
// now. Pure: rows, settings, the pop-up state and the clock go in; lines, events and the decision come
// out.
//
//   VerificacaoAlerta::TEstado estado;             // kept by the alert controller
//   auto r = VerificacaoAlerta::Verificar(linhas, ajustes, observacao, estado, relogioMs, janelaExiste,
//   local); if (r.abrir) { open the alert window with r.alertas; send r.Sensores() and r.Eventos(); }
namespace VerificacaoAlerta {

struct TAjustes {
    bool alertarUmidade = false;   // ALERTARUMIDADE
    bool grauTempExtenso = false;  // GRAUTEMPEXTENSO, only when NOTIFICAREMAIL is on
    int reabrirMinutos = 0;        // TEMPOREABRIRANELAPOPUP
    int minutosSemLeitura = 0;     // ALERTASEMLEITURAMIN: a silent sensor alerts after this; 0: never
};

// What the check sees besides the rows: the wall clock (the time shown on each line) and, per sensor
// number, since when the sensor has been silent (SilencioSensores).
struct TObservacao {
    QDateTime agora;
    QHash<QString, QDateTime> silenciosoDesde;
};

// The pop-up state of the alert controller.
struct TEstado {
    int controle = 1;      // tinCtrlExecTelaAlerta: 1 may open, 2 "OK" pressed, 3 waiting
    qint64 inicioMs = 0;   // tinTempoInicio
    int confirmacoes = 0;  // tinConfirmaAlertaPopup
};

enum class TipoAlerta { Temperatura, Umidade, SemLeitura, Conexao };

// One line of the alert window with the identity of what alarmed: the sensor number ("0" for the
// connection to the service) and the kind, the line shown and the event text the service records.
struct TLinhaAlerta {
    QString sensor;
    TipoAlerta tipo = TipoAlerta::Temperatura;
    QString texto;
    QString evento;
    bool operator==(const TLinhaAlerta&) const = default;
};

struct TResultado {
    QList<TLinhaAlerta> alertas;
    bool abrir = false;    // the alert window opens now
    bool completa = true;  // false: a value was no number; the check ended at that row

    QStringList Sensores() const;  // ttySensorMensagemAlerta
    QStringList Linhas() const;    // ttyMensagemAlerta
    QStringList Eventos() const;   // ttyMensagemEventoAlerta
};

// Runs one check and updates "estado". "agoraMs" is a monotonic millisecond count. A check without
// alerts starts the confirmation over: three consecutive checks with alerts open the window.
TResultado Verificar(const QList<TLinhaGrade>& linhas, const TAjustes& ajustes, const TObservacao& observacao,
                     TEstado& estado, qint64 agoraMs, bool janelaExiste, const QLocale& local);

// The alert lines and event texts of the rows, without the decision; "completa" false when a value is
// not a number.
TResultado Alertas(const QList<TLinhaGrade>& linhas, const TAjustes& ajustes, const TObservacao& observacao,
                   const QLocale& local);

// The line of a connection to the service lost since "desde", shown at "agora".
TLinhaAlerta AlertaConexao(const QDateTime& desde, const QDateTime& agora);

}  // namespace VerificacaoAlerta
