#pragma once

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
#include "RodizioSensores.h"
#include "SinalParada.h"

class QTimer;
class TAcionamentoDiscador;
class TAgendaDiscador;
class TCanalRequisicoes;
class TConexaoBanco;
class TConfigIni;
class TConfiguracaoServico;
class TDiscadorTimer;
class TEntregaEmail;
class TFilaEnvioBD;
class TEnvioSms;
class TEstadoDiscador;
class TFDMLerSocks;
class TFDMPagWeb;
class TGravadorLeituras;
class TNTServiceThread;
class TRegistroEventosBD;
class TRegrasAlerta;
class TTabelaLeituras;
class TTesteDispositivo;
struct TCicloAlerta;
struct TFalhasGravacao;

// The service object: owns every component of the monitoring service and keeps the operation names of
// its life cycle (ServiceCreate ... ServiceDestroy) and of the monitoring cycle. It is a façade: each
// subsystem's logic lives in its own class under service/<subsystem>/, and the operations here only
// wire the subsystems together and delegate to them.
//
// Threads: created, started, stopped and destroyed on the main thread, where the housekeeping timer,
// the dialer timer and the web server live; the cycle operations (ICicloMonitoramento) run on the worker
// thread; ProcurarDispositivo and SetAtualizarHorario hand their work to the request channel's thread.
// Remote connection threads reach it only through TServicoRemotoAdaptador, which calls Parametros,
// PastaPrograma, Configuracao (its key, sensor and recipient tables), TabelaLeituras (CopiarGrade,
// TemperaturaMostrar), EstadoDiscador, EntregaEmail and EnvioSms (the test messages and the balance),
// BancoLeituras, GetStatusModuloRemotoS1/S2, ProcurarDispositivo, SetAtualizarHorario,
// RefreshConfiguracao (a whole configuration load on the remote thread) and GravarEventoLogPopUp; each
// of these subsystems guards its own state, and m_parametros has its own mutex.
//
// Destruction order matters because the threads use the subsystems: the stop token goes first (every
// wait wakes and the device links give up), then the worker thread is joined, then the request channel
// (a device test running on it switches the dialer timer off), then the dialer timer with its pool
// thread; only then are the subsystems those threads use destroyed, in reverse order of declaration.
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

    QString PastaPrograma() const { return m_pastaPrograma; }
    TConfigIni& Log() override { return *ttyConfigIni; }
    // Set from the first moment of a stop: every piece that waits sees it (TSinalParada).
    bool Terminado() const { return m_parada.Pedida(); }
    TParametrosServico Parametros() const;
    // The readings database (each thread gets its own connection) and the configuration; they exist
    // from ServiceCreate on.
    TConexaoBanco& BancoLeituras() { return *m_bancoLeituras; }
    TConfiguracaoServico& Configuracao() { return *m_configuracao; }
    // The other subsystems; they exist from ServiceCreate on.
    TTabelaLeituras& TabelaLeituras() { return *m_tabela; }
    TEstadoDiscador& EstadoDiscador() { return *m_estadoDiscador; }
    TEntregaEmail& EntregaEmail() { return *m_email; }
    TEnvioSms& EnvioSms() { return *m_sms; }

    // Requests 1028 (device test of kind "a", "P" or "R") and 1031 (sensor clocks): run one at a time on
    // the request thread; the caller blocks until the answer (200 or 401).
    int ProcurarDispositivo(const QString& tipo, const QString& ip, const QString& porta);
    int SetAtualizarHorario();
    // Remote-module input status for the clients ("-1" with the module switched off).
    QString GetStatusModuloRemotoS1() const;
    QString GetStatusModuloRemotoS2() const;
    // The pop-up events a client reports (SetGravarLogEventoPopUp), into the events log.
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
    void RelerProvedoresSms() override;
    void AplicarAjustesSms(const TParametrosServico& parametros) override;
    void LigarTimerDiscador(bool ligado) override;
    void AplicarAjustesEmail(const TParametrosServico& parametros) override;
    void ZerarContadoresSmtp() override;
    void ReiniciarAlertas() override;
    void ReconstruirTabelaLeituras(const QList<TRegistroSensor>& teSensor, int tinQtdeSensor) override;
    void ZerarContadoresDiscador() override;
    void AplicarAjustesServidorWeb(const TParametrosServico& parametros) override;

  private:
    void ExecutarPassosCriacao();
    void CriarArmazenamento();
    void AjustarCacheBancos();
    void CriarPastaTrabalho();
    void CriarSubsistemas();
    void CriarDispositivos();
    void RetomarGravacao();
    // Reads sensor "sensor" and writes its answer into the readings table while the device link is held.
    bool LerSensorNaTabela(int sensor, const QString& ip, int porta, const QString& status);
    TEntradasModuloRemoto EntradasModuloRemoto() const;
    TCicloAlerta CicloAlerta() const;
    TFalhasGravacao FalhasGravacao() const;
    void STLLimparMemoriaTimer();

    // The housekeeping timer's interval: memory and running time to the log every 30 minutes.
    static constexpr int kIntervaloLimpezaMemoria = 1800000;

    TSinalParada m_parada;                     // first: it outlives every piece that holds it
    std::unique_ptr<TConfigIni> m_logProprio;  // when no process log writer was given
    TConfigIni* ttyConfigIni = nullptr;
    QTimer* STLLimparMemoria = nullptr;  // child of this object

    QString m_nomeCompleto;
    QString m_pastaPrograma;
    QDateTime tdtInicioAppl;
    TRodizioSensores m_rodizio;  // tinSensorAtual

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
    std::unique_ptr<TTesteDispositivo> m_testeDispositivo;
    // The threads, last so that they go first: each joins its thread in its destructor. The destructor
    // also releases them explicitly, in the order the class comment gives.
    std::unique_ptr<TAgendaDiscador> m_agendaDiscador;  // STLDiscador and its pool thread
    std::unique_ptr<TCanalRequisicoes> m_canal;
    std::unique_ptr<TNTServiceThread> fThreadExp;
};
