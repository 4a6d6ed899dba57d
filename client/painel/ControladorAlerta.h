#pragma once

#include <functional>

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "FRMMensAlerta.h"
#include "VerificacaoAlerta.h"

class TSessaoServico;
class TSilencioSensores;
class QWidget;

// The client's alerting: after each grid refresh the check (VerificacaoAlerta) on the refreshed rows,
// the alert window when it decides so, and the events the service records (SetGravarLogEventoPopUp,
// kind 7). The window opens first; the events follow when connected, and those of a lost connection
// when it comes back. A connection lost for more than a minute opens the window too. Its settings come
// from the session at every reload. Each line of the window keeps the identity of its alarm (sensor and
// kind). UI thread; the session must outlive it.
//
//   TControladorAlerta alerta(sessao, janelaPrincipal);
//   connect(&atualizacao, &TAtualizacaoGrade::Preenchida, &alerta, ...Verificar...);
class TControladorAlerta : public QObject {
    Q_OBJECT
  public:
    TControladorAlerta(TSessaoServico& sessao, QWidget* janelaPrincipal);
    ~TControladorAlerta() override;

    // The settings of the configuration just reloaded (JANELAPOPUP, BEEPJANELAPOPUP, the minutes); throws
    // std::runtime_error for minutes that are not whole numbers. The confirmation counter starts over.
    void LerAjustes();
    // The check after a refresh that walked every row.
    void Verificar(const QList<TLinhaGrade>& linhas, const TSilencioSensores& silencio);
    void AoDesconectar();
    void AoConectar();
    // The configuration dialog opens: pop-up state 1, start time 0.
    void Reiniciar();
    // Leaving the program: no more checks, no more windows.
    void Desligar();
    void DefinirTitulo(const QString& titulo) { m_titulo = titulo; }

    // ControleExecutarTela / SetarControleAlertaPopup of the alert window.
    void ControleExecutarTela(int pinControle) { m_estado.controle = pinControle; }
    void SetarControleAlertaPopup(int pinValor) { m_estado.confirmacoes = pinValor; }

    bool Ligado() const { return tboJanelaPopUp; }
    TFRMMensAlerta* Janela() const { return m_janela; }
    const VerificacaoAlerta::TEstado& Estado() const { return m_estado; }
    // Milliseconds of the alert clock; tests may replace it.
    void DefinirRelogio(std::function<qint64()> relogio) { m_relogio = std::move(relogio); }
    // How long a lost connection waits before its window (one minute; tests shorten it).
    void DefinirEsperaConexao(int ms) { m_conexaoPerdida.setInterval(ms); }

  signals:
    // The alert window has just opened.
    void Abriu();

  private:
    void Abrir(const QList<VerificacaoAlerta::TLinhaAlerta>& linhas);
    void Registrar(const QList<VerificacaoAlerta::TLinhaAlerta>& linhas);
    void EnviarPendentes();
    void ConexaoPerdidaDemais();

    TSessaoServico& m_sessao;
    QWidget* m_principal;
    QString m_titulo;
    VerificacaoAlerta::TAjustes m_ajustes;
    VerificacaoAlerta::TEstado m_estado;
    bool tboJanelaPopUp = false;
    bool tboBeepJanelaPop = false;
    int tinTempoBEEPWINDOWS = 0;
    bool m_desligado = false;
    QPointer<TFRMMensAlerta> m_janela;
    QList<VerificacaoAlerta::TLinhaAlerta> m_pendentes;  // events waiting for the connection
    QTimer m_conexaoPerdida;
    QElapsedTimer m_monotonico;
    std::function<qint64()> m_relogio;
};
