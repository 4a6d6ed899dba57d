#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include "CicloMonitoramento.h"
#include "EntradaModuloRemoto.h"
#include "EtapasCarga.h"
#include "LinhaLeitura.h"
#include "ParametrosServico.h"
#include "RegistroEventos.h"
#include "SinalParada.h"

class QTimer;
class TConexaoBanco;
class TConfigIni;
class TConfiguracaoServico;
class TGravadorLeituras;
class TRegistroEventosBD;
class TNTServiceThread;
class QThreadPool;
class TAcionamentoDiscador;
class TCanalRequisicoes;
class TDiscadorTimer;
class TEntregaEmail;
class TFilaEnvioBD;
class TEnvioSms;
class TEstadoDiscador;
class TFDMLerSocks;
class TFDMPagWeb;
class TRegrasAlerta;
class TTabelaLeituras;
struct TCicloAlerta;

// The service object: owns every component of the monitoring service and keeps the operation names of
// its life cycle (ServiceCreate ... ServiceDestroy) and of the monitoring cycle. It is a façade: each
// subsystem's logic lives in its own class under service/<subsystem>/, and the operations here delegate.
// Created and destroyed on the main thread; the cycle operations run on the worker thread.
// Remote threads reach it only through TServicoRemotoAdaptador: Parametros, the store operations of the
// configuration, CopiarGrade of the readings table, the status getters, ProcurarDispositivo and
// SetAtualizarHorario (queued to the request channel), RefreshConfiguracao and GravarEventoLogPopUp;
// each of these locks what it touches. The destructor stops in order: the stop token first (every
// wait wakes), then the worker thread and the dialer's pool are joined, then the request channel; only
// then are the subsystems they use destroyed (members are destroyed in reverse order of declaration).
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
    // The process's log writer, already set up for LOGSERVER.txt, shared with the remote interface's
    // container so that one lock orders every line; before ServiceCreate. Without it ServiceCreate makes
    // one of its own. "log" must outlive the service object.
    void UsarLogDoProcesso(TConfigIni& log) { ttyConfigIni = &log; }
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
    // Set from the first moment of a stop: every piece that waits sees it (TSinalParada).
    bool Terminado() const { return m_parada.Pedida(); }
    TParametrosServico Parametros() const;
    // The two databases (each thread gets its own connection) and the configuration; they exist from
    // ServiceCreate on.
    TConexaoBanco& BancoConfiguracao() { return *m_bancoConfiguracao; }
    TConexaoBanco& BancoLeituras() { return *m_bancoLeituras; }
    TConfiguracaoServico& Configuracao() { return *m_configuracao; }
    // The events log (GravarLogEventoDB) and the pop-up events a client reports (SetGravarLogEventoPopUp).
    IRegistroEventos& RegistroEventos();
    // The other subsystems; they exist from ServiceCreate on.
    TTabelaLeituras& TabelaLeituras() { return *m_tabela; }
    TFDMLerSocks& LerSocks() { return *m_socks; }
    TEstadoDiscador& EstadoDiscador() { return *m_estadoDiscador; }
    TEntregaEmail& EntregaEmail() { return *m_email; }
    TEnvioSms& EnvioSms() { return *m_sms; }
    TFDMPagWeb& PaginaWeb() { return *m_web; }

    // Requests 1028 (device test of kind "a", "P" or "R") and 1031 (sensor clocks): run one at a time on
    // the request thread; the caller blocks until the answer (200 or 401).
    int ProcurarDispositivo(const QString& tipo, const QString& ip, const QString& porta);
    int SetAtualizarHorario();
    // Remote-module input status for the clients ("-1" with the module switched off).
    QString GetStatusModuloRemotoS1() const;
    QString GetStatusModuloRemotoS2() const;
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
    void AplicarSms(const TParametrosServico& parametros) override;
    void AjustarTimerDiscador(bool ligado) override;
    void AplicarEmail(const TParametrosServico& parametros) override;
    void ReiniciarContadoresSmtp() override;
    void ZerarAlertasModuloRemoto() override;
    void ReconstruirListaTermometros() override;
    void ReconstruirTabelaLeituras(const QList<TRegistroSensor>& teSensor, int tinQtdeSensor) override;
    void ZerarContadoresAlerta() override;
    void AplicarServidorWeb(const TParametrosServico& parametros) override;

  private:
    void ExecutarPassosCriacao();
    void CriarArmazenamento();
    void CriarPastaTrabalho();
    void CriarSubsistemas();
    TEntradasModuloRemoto EntradasModuloRemoto() const;
    TCicloAlerta CicloAlerta() const;
    void STLDiscadorTimer();
    void PararTimerDiscador();
    int ExecutarTesteDispositivo(const QString& tipo, const QString& ip, const QString& porta);
    void STLLimparMemoriaTimer();

    // The housekeeping timer's interval: memory and running time to the log every 30 minutes.
    static constexpr int kIntervaloLimpezaMemoria = 1800000;

    TSinalParada m_parada;                     // first: it outlives every piece that holds it
    std::unique_ptr<TConfigIni> m_logProprio;  // when no process log writer was given
    TConfigIni* ttyConfigIni = nullptr;
    std::unique_ptr<TNTServiceThread> fThreadExp;
    QTimer* STLLimparMemoria = nullptr;

    bool m_debugMode = false;
    QString m_nomeCurto;
    QString m_nomeCompleto;
    QString m_pastaPrograma;
    QDateTime tdtInicioAppl;
    std::atomic<int> tinSensorAtual{0};
    QStringList ttyAcionarDiscador;

    mutable std::mutex m_mutexParametros;
    TParametrosServico m_parametros;  // guarded by m_mutexParametros

    std::unique_ptr<TConexaoBanco> m_bancoConfiguracao;
    std::unique_ptr<TConexaoBanco> m_bancoLeituras;
    std::unique_ptr<TConfiguracaoServico> m_configuracao;
    std::unique_ptr<TGravadorLeituras> m_gravador;  // keeps tdtUltGravacaoTemperatura
    std::unique_ptr<TRegistroEventosBD> m_registroEventos;
    std::unique_ptr<TTabelaLeituras> m_tabela;
    std::unique_ptr<TFDMLerSocks> m_socks;
    std::unique_ptr<TFilaEnvioBD> m_filaEnvio;  // mails and SMS waiting for another attempt
    std::unique_ptr<TEntregaEmail> m_email;
    std::unique_ptr<TEnvioSms> m_sms;
    std::unique_ptr<TRegrasAlerta> m_alertas;
    std::unique_ptr<TEstadoDiscador> m_estadoDiscador;
    std::unique_ptr<TAcionamentoDiscador> m_acionamento;
    std::unique_ptr<TDiscadorTimer> m_tickDiscador;
    std::unique_ptr<TFDMPagWeb> m_web;
    std::unique_ptr<TCanalRequisicoes> m_canal;
    // The dialer tick runs its blocking exchange on a pool thread of its own, never on the main thread.
    QTimer* STLDiscador = nullptr;
    std::unique_ptr<QThreadPool> m_poolDiscador;
    std::atomic<bool> m_discadorLigado{false};
    std::atomic<bool> m_criado{false};
};
