#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class QStatusBar;
class TSessaoServico;
struct TRecarga;

// The status labels of the main window and their timers: the web server's port, the dialer, the SMS
// balance, the two inputs of the remote module, and the connection state in the status bar. Each is
// shown or hidden by its switch of the configuration (SERVIDORWWW, ACIONARDIS, NOTIFICARSMS,
// ACIONARMODULOREMOTO) at every reload; its timer asks the service through the session and the label
// changes when the answer comes. While the connection is lost the remote-module labels say so instead
// of keeping their last state. UI thread; the session must outlive it.
class TBarraStatus : public QWidget {
    Q_OBJECT
  public:
    TBarraStatus(TSessaoServico& sessao, QStatusBar& barra, QWidget* pai = nullptr);

    // The switches of the configuration just reloaded, and the answers the reload brought.
    void AplicarRecarga(const TRecarga& r);
    void AoConectar();
    void AoDesconectar();
    // Resetting the cells: the dialer label emptied, the web label "Ativo porta: XXXX".
    void Resetar();
    void AtualizarRotuloWeb();
    void PararTimers();

  private:
    QLabel* Rotulo(const char* nome, const QString& texto);
    QTimer* NovoTimer(const char* nome, int intervalo, void (TBarraStatus::*passo)());
    void PassoDiscador();
    void PassoModuloRemoto();
    void PassoSaldo();
    void MostrarDiscador(const QString& resposta);
    void MostrarModulo(QLabel* rotulo, const QString& resposta);
    void MostrarSaldo();
    void Reiniciar(QTimer* t);

    TSessaoServico& m_sessao;
    QLabel* Label1;
    QLabel* sedServidorWWwStatus;
    QLabel* slaDiscador;
    QLabel* slaDispStatus;
    QLabel* slaSaldoSms;
    QLabel* slaSaldoSmsStatus;
    QLabel* Label2;
    QLabel* slaModuloRemotoS1;
    QLabel* Label3;
    QLabel* slaModuloRemotoS2;
    QLabel* StatusBar1;
    QTimer* STLAtualizarDiscador;
    QTimer* STLAtualizarModuloRemoto;
    QTimer* STLAtualizarSaldoSms;
    bool tboAcionarDis = false;
    bool tboMostrarSaldoSms = false;
    bool tboModuloRemoto = false;
    bool tboServidorWww = false;
};
