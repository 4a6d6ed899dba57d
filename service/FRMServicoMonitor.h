#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include "CicloMonitoramento.h"
#include "EtapasCarga.h"
#include "LinhaLeitura.h"
#include "ParametrosServico.h"
#include "RegistroEventos.h"

class QTimer;
class TConexaoBanco;
class TConfigIni;
class TConfiguracaoServico;
class TGravadorLeituras;
class TRegistroEventosBD;
class TNTServiceThread;

// The service object: owns every component of the monitoring service and keeps the operation names of
// its life cycle (ServiceCreate ... ServiceDestroy) and of the monitoring cycle. It is a façade: each
// subsystem's logic lives in its own class under service/<subsystem>/, and the operations here delegate.
// Created and destroyed on the main thread; the cycle operations run on the worker thread.
class TFRMServMonitor : public QObject, public ICicloMonitoramento, public IEtapasCarga {
    Q_OBJECT
  public:
    explicit TFRMServMonitor(QObject* parent = nullptr);
    ~TFRMServMonitor() override;
    TFRMServMonitor(const TFRMServMonitor&) = delete;
    TFRMServMonitor& operator=(const TFRMServMonitor&) = delete;

    // Life cycle, as the process calls it. ServiceCreate raises errors of the steps before the exception
    // handler is installed (the process reports them and exits); later errors end it and are logged.
    void ServiceCreate(bool debugMode);
    void ServiceStart();
    void ServiceStop();
    void ServiceShutdown();
    void ServiceContinue();
    void ServiceDestroy();

    bool DebugMode() const { return m_debugMode; }
    QString NomeCompleto() const { return m_nomeCompleto; }
    QString NomeCurto() const { return m_nomeCurto; }
    QString PastaPrograma() const { return m_pastaPrograma; }
    TConfigIni& Log() override { return *ttyConfigIni; }
    bool Terminado() const { return m_terminado.load(); }
    TParametrosServico Parametros() const;
    // The two databases (each thread gets its own connection) and the configuration; they exist from
    // ServiceCreate on.
    TConexaoBanco& BancoConfiguracao() { return *m_bancoConfiguracao; }
    TConexaoBanco& BancoLeituras() { return *m_bancoLeituras; }
    TConfiguracaoServico& Configuracao() { return *m_configuracao; }
    // The events log (GravarLogEventoDB) and the pop-up events a client reports (SetGravarLogEventoPopUp).
    IRegistroEventos& RegistroEventos();
    void GravarEventoLogPopUp(const QString& sensores, const QString& eventos);

    // ICicloMonitoramento
    int QuantidadeSensores() override;
    void ZerarSensorAtual() override;
    void RotinaLerSensores() override;
    void RotinaLerModuloRemoto() override;
    void MonitorarGravarTempUmidBanco() override;
    void MonitorarEmail() override;
    void MonitorarEmailModuloRemoto() override;
    void MonitorarSMS() override;
    void MonitorarSMSModuloRemoto() override;
    void MonitorarAcionar() override;
    void MonitorGerarHtml() override;
    void FecharConexaoLeituras() override;

    // Configuration load (at creation and on every refresh).
    void CarregarConfiguracao();
    void RefreshConfiguracao();

    // IEtapasCarga: the other subsystems' steps of a configuration load.
    void RecarregarProvedoresSms() override;
    void AjustarTimerSaldoSms(bool ligado) override;
    void AjustarTimerDiscador(bool ligado) override;
    void ReiniciarContadoresSmtp() override;
    void ZerarAlertasModuloRemoto() override;
    void ReconstruirListaTermometros() override;
    void ReconstruirTabelaLeituras(const QList<TRegistroSensor>& teSensor, int tinQtdeSensor) override;
    void ZerarContadoresAlerta() override;
    void AplicarServidorWeb(const TParametrosServico& parametros) override;

    // Timing values of the device links (milliseconds).
    static constexpr int DelayLeitura = 200;
    static constexpr int TimeOutConexao = 200;
    static constexpr int TimeOutLeitura = 1000;

  private:
    void ExecutarPassosCriacao();
    void CriarArmazenamento();
    // A copy of TeTemperatura for the recording step.
    QList<TLinhaLeitura> CopiaTabelaLeituras();
    void CriarPastaTrabalho();
    void STLLimparMemoriaTimer();

    std::unique_ptr<TConfigIni> ttyConfigIni;
    std::unique_ptr<TNTServiceThread> fThreadExp;
    QTimer* STLLimparMemoria = nullptr;

    bool m_debugMode = false;
    QString m_nomeCurto;
    QString m_nomeCompleto;
    QString m_pastaPrograma;
    int tinTempoLimpezaMemoria = 1800000;
    QDateTime tdtInicioAppl;
    int tinTipoComunicacao = 0;
    std::atomic<int> tinSensorAtual{0};
    QStringList ttyAcionarDiscador;
    std::atomic<bool> m_terminado{false};

    mutable std::mutex m_mutexParametros;
    TParametrosServico m_parametros;  // guarded by m_mutexParametros

    std::unique_ptr<TConexaoBanco> m_bancoConfiguracao;
    std::unique_ptr<TConexaoBanco> m_bancoLeituras;
    std::unique_ptr<TConfiguracaoServico> m_configuracao;
    std::unique_ptr<TGravadorLeituras> m_gravador;  // keeps tdtUltGravacaoTemperatura
    std::unique_ptr<TRegistroEventosBD> m_registroEventos;
};
