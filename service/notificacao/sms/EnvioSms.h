#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include "ClienteHttpSincrono.h"
#include "ContadoresEnvio.h"
#include "Destinatarios.h"
#include "Entrega.h"
#include "EnvioPendente.h"
#include "ParametrosServico.h"

class IArmazemChaves;
class QThreadPool;
class QTimer;
class TConfigIni;
class TFilaEnvioBD;
class TSinalParada;

// SMS delivery through the configured provider (SMSCODPROVEDOR: 1 DirectCall, 2 TWW, 3 Zenvia), the
// provider table, the test SMS, and the prepaid balance that the status page and the client show.
// Requests are synchronous: each call waits for the provider on a local event loop of the calling
// thread, so EnviarSms runs on the worker or a remote-interface thread as it is. Errors of DirectCall
// and TWW reach the caller; Zenvia's are logged.
//
// Created on the main thread, where the balance timer STLSaldoSms runs (every 15 000 ms while
// NOTIFICARSMS is on); each tick hands the query to a thread of its own, so the main thread never waits
// for a provider, and the timer is armed again when the query has ended. Settings, provider table and
// balance are guarded by m_mutex; AplicarParametros may come from any thread (the timer is switched on
// its own thread). With the service's stop token every request under way is abandoned at the stop.
//
// With a waiting queue (DefinirFila) and EMAILRETENTATIVAHORAS above 0, an alert SMS whose provider could
// not be reached (refused, no answer, time-out) is not raised: it waits as a row of FILAENVIO (kind "S":
// number and text; the address, user and password are the configured ones at each attempt) and is tried
// again after the e-mail's pauses, on a thread of its own, until accepted, refused by the provider or
// given up. A provider's refusal is never retried; the test SMS never waits.
class TEnvioSms : public QObject, public IEnviadorSms {
    Q_OBJECT
  public:
    static constexpr int kIntervaloSaldo = 15000;

    // "log" and "chaves" must outlive this object; "pastaPrograma" (trailing "/") holds
    // ArvalisServico.ini and cacert.pem.
    TEnvioSms(TConfigIni& log, IArmazemChaves& chaves, QString pastaPrograma, QObject* parent = nullptr);
    ~TEnvioSms() override;
    TEnvioSms(const TEnvioSms&) = delete;
    TEnvioSms& operator=(const TEnvioSms&) = delete;

    // The service's stop token (must outlive this object); set before the first request.
    void DefinirParada(const TSinalParada* parada) { m_parada = parada; }
    // The table of waiting messages (must outlive this object); set before the first request.
    void DefinirFila(TFilaEnvioBD* fila) { m_filaBD = fila; }
    // Main thread, once the readings database is upgraded: SMS a previous run left waiting come back.
    void CarregarPendentes();
    qsizetype SmsAguardando() const;
    bool Reenviando() const { return m_reenviando.load(); }
    // Tests: every pause before another attempt lasts "pausa" (the give-up rule still applies).
    void DefinirPausaTeste(std::chrono::milliseconds pausa);

    // The SMS fields of a configuration load: rebuilds the provider table, forgets the balance ("-1")
    // and arms the balance timer exactly when NOTIFICARSMS is on.
    void AplicarParametros(const TParametrosServico& p);
    void CarregarProvedoresSms();
    QList<TProvedorSms> TeSmsProvedorLista() const;

    // IEnviadorSms
    void EnviarSms(const QString& pstUrl, const QString& pstUsuario, const QString& pstSenha,
                   const QString& pstNumero, const QString& pstMensagem) override;
    // Sends through the provider whose address the client gives (the configured one when none has it)
    // with the client's user and password and the message prefixed with date and time. Raises with the
    // reason whenever nothing was sent: no such provider, missing user, password or number, the provider's
    // refusal or a network failure.
    void EnviarSmsTeste(const QString& pstUrl, const QString& pstUsuario, const QString& pstSenha,
                        const QString& pstNumero, const QString& pstMensagem);
    // The provider's balance as a number text of the locale, "-1" when unknown.
    QString ConsultarSms(const QString& pstUrl, const QString& pstUsuario, const QString& pstSenha);
    QString GetSaldoSms() const;
    QString ConsultarSmsServicoWeb() const;
    // "<date> - <hh:nn>:<ss> - " with SHORTDATEFORMAT and HORAMINUTOPADRAO of the key store.
    QString PrefixoDataHoraSegundos(const QDateTime& agora = QDateTime::currentDateTime()) const;

    // One tick of the balance timer (main thread): starts the query on the balance thread, unless one
    // is still running. A failed query is logged there by the process-wide handler.
    void STLSaldoSmsTimer();
    bool ConsultandoSaldo() const { return m_consultandoSaldo.load(); }
    bool SaldoProgramado() const;
    int IntervaloSaldo() const;
    // Messages handed to the provider, and those that could not be (no settings, network failure,
    // provider call failed), since the start.
    const TContadoresEnvio& Contadores() const { return m_contadores; }
    // Time limit of every provider request (default 30 s).
    void DefinirTempoLimiteRequisicao(std::chrono::milliseconds limite);

  private:
    struct TAjustesSms {
        bool tboNotificarSms = false;
        QString tstSmsCodProvedor;
        QString tstURLSMS;
        QString tstUsuarioSMS;
        QString tstSenhaSMS;
        int tinRetentativaHoras = 0;
    };

    // Through the configured provider (EnviarPeloProvedor with SMSCODPROVEDOR).
    QString EnviarAgora(const QString& pstUrl, const QString& pstUsuario, const QString& pstSenha,
                        const QString& pstNumero, const QString& pstMensagem);
    // Sends through provider "codigo" (1 DirectCall, 2 TWW, 3 Zenvia): the empty text when the provider
    // took the message, otherwise why not. Network and HTTP failures of DirectCall and TWW raise, and
    // Zenvia's when waiting SMS are kept.
    QString EnviarPeloProvedor(int codigo, const QString& pstUrl, const QString& pstUsuario,
                               const QString& pstSenha, const QString& pstNumero, const QString& pstMensagem);
    bool RetentativaLigada() const;
    void Reagendar(TEnvioPendente envio, const QString& erro);
    void Reenviar(const TEnvioPendente& envio);
    void EsquecerGravado(const QString& id);
    void ArmarRetentativa();
    void STLRetentativaSmsTimer();

    TAjustesSms Ajustes() const;
    TClienteHttpSincrono Http() const;
    QString AtualizarSaldoSms();
    QString EnviarDirectCall(const QString& url, const QString& usuario, const QString& senha,
                             const QString& numero, const QString& mensagem);
    void EnviarTww(const QString& url, const QString& usuario, const QString& senha, const QString& numero,
                   const QString& mensagem);
    QString EnviarZenvia(const QString& usuario, const QString& senha, const QString& numero,
                         const QString& mensagem);
    void RegistrarResultado(const QString& numero, const QString& texto);
    void ProgramarSaldo(bool ligado);
    void ConsultarSaldoNaThread();

    TConfigIni& m_log;
    IArmazemChaves& m_chaves;
    QString m_pasta;
    QTimer* STLSaldoSms;
    const TSinalParada* m_parada = nullptr;
    std::atomic<bool> m_consultandoSaldo{false};
    TContadoresEnvio m_contadores;
    std::unique_ptr<QThreadPool> m_threadSaldo;  // one thread: the balance query
    TFilaEnvioBD* m_filaBD = nullptr;
    QTimer* STLRetentativaSms;
    std::atomic<bool> m_reenviando{false};
    std::unique_ptr<QThreadPool> m_threadReenvio;  // one thread: SMS tried again

    mutable std::mutex m_mutex;
    TAjustesSms m_ajustes;                                  // guarded by m_mutex
    QList<TProvedorSms> m_provedores;                       // guarded by m_mutex (TeSmsProvedorLista)
    QString m_saldo = QStringLiteral("-1");                 // guarded by m_mutex (tstSaldoSms)
    std::chrono::milliseconds m_tempoLimite{30000};         // guarded by m_mutex
    std::vector<TEnvioPendente> m_espera;                   // guarded by m_mutex: waiting for another attempt
    std::optional<std::chrono::milliseconds> m_pausaTeste;  // guarded by m_mutex
};
