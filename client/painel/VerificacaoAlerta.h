#pragma once

#include <QList>
#include <QLocale>
#include <QStringList>

#include "LinhaGrade.h"

// The client's alert check after a grid refresh: which readings are out of range, the texts of the
// alert window and of the events, and whether the alert window opens now. Pure: rows, settings, the
// pop-up state and the clock go in; lines, events and the decision come out.
//
//   TVerificacaoAlerta::TEstado estado;            // kept by the main window
//   auto r = TVerificacaoAlerta::Verificar(linhas, ajustes, estado, relogioMs, janelaExiste, local);
//   if (r.abrir) { GravarLogEventoPopUp(r); abrir a janela com r.linhas; }
namespace VerificacaoAlerta {

struct TAjustes {
    bool alertarUmidade = false;   // ALERTARUMIDADE
    bool grauTempExtenso = false;  // GRAUTEMPEXTENSO, only when NOTIFICAREMAIL is on
    int reabrirMinutos = 0;        // TEMPOREABRIRANELAPOPUP
};

// The pop-up state of the main window.
struct TEstado {
    int controle = 1;      // tinCtrlExecTelaAlerta: 1 may open, 2 "OK" pressed, 3 waiting
    qint64 inicioMs = 0;   // tinTempoInicio
    int confirmacoes = 0;  // tinConfirmaAlertaPopup
};

struct TResultado {
    QStringList sensores;  // ttySensorMensagemAlerta
    QStringList linhas;    // ttyMensagemAlerta
    QStringList eventos;   // ttyMensagemEventoAlerta
    bool abrir = false;    // the alert window opens now
    bool completa = true;  // false: a value was no number; the check ended at that row
};

// Runs one check and updates "estado". "agoraMs" is a monotonic millisecond count.
TResultado Verificar(const QList<TLinhaGrade>& linhas, const TAjustes& ajustes, TEstado& estado,
                     qint64 agoraMs, bool janelaExiste, const QLocale& local);

// The alert lines and event texts of the rows, without the decision; nullopt-like "completa" false
// when a value is not a number.
TResultado Alertas(const QList<TLinhaGrade>& linhas, const TAjustes& ajustes, const QLocale& local);

}  // namespace VerificacaoAlerta
