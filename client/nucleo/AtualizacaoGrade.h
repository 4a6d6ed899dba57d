#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

#include "LinhaGrade.h"
#include "SilencioSensores.h"

class TModeloGrade;
class TSessaoServico;

// The grid refresh of the main window (STLerSensores): each tick fetches the grid snapshot on the
// session's worker and, when it comes, walks its rows into the model one step apart (250 ms), the
// selection following the row; then the alert check may run (Preenchida). The timer stays off while a
// refresh runs; a failed call leaves it off (the disconnect handling starts it again), an empty
// snapshot is said once (Vazia) and tried again at the next tick. The session and the model must
// outlive it. UI thread.
//
//   TAtualizacaoGrade atualizacao(sessao, modelo);
//   connect(&atualizacao, &TAtualizacaoGrade::Preenchida, ...);
//   atualizacao.Iniciar();
class TAtualizacaoGrade : public QObject {
    Q_OBJECT
  public:
    TAtualizacaoGrade(TSessaoServico& sessao, TModeloGrade& modelo, QObject* pai = nullptr);

    void Iniciar();  // starts the refresh timer
    void Parar();    // stops the timer and a walk in progress
    bool Ativa() const { return m_timer.isActive() || Ocupada(); }
    bool Ocupada() const { return m_buscando || m_passo.isActive(); }

    // The rows of the last snapshot (teTemperatura); a reload's grid load sets them too.
    const QList<TLinhaGrade>& Linhas() const { return m_linhas; }
    void DefinirLinhas(const QList<TLinhaGrade>& linhas);
    void Esquecer() { m_linhas.clear(); }
    const TSilencioSensores& Silencio() const { return m_silencio; }
    int Refrescos() const { return m_refrescos; }

  signals:
    // The snapshot arrived with rows (the title and the web label are set then).
    void Carregada();
    // The snapshot had no rows ("cstAbrirLerSensores"); once until a snapshot with rows came.
    void Vazia();
    // Row r (from 0) was refreshed and is to be selected.
    void LinhaAtual(int r);
    // The walk ended; "completa" false when a value was no number (the check is skipped).
    void Preenchida(const QList<TLinhaGrade>& linhas, bool completa);
    // Every tick ends here, whatever happened (RESTOREAPPL is polled then).
    void Ciclo();

  private:
    void Tick();
    void Passo();
    void Fim(bool completa);

    TSessaoServico& m_sessao;
    TModeloGrade& m_modelo;
    QTimer m_timer;
    QTimer m_passo;
    QList<TLinhaGrade> m_linhas;
    QList<TLinhaGrade> m_andando;
    qsizetype m_indice = 0;
    bool m_buscando = false;
    bool m_vazia = false;  // the last snapshot had no rows (its box was shown)
    int m_geracao = 0;     // a stop makes the answer of a fetch in flight stale
    int m_refrescos = 0;
    TSilencioSensores m_silencio;
};
