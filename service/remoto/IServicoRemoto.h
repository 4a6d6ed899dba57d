#pragma once

#include <future>

#include <chrono>
#include <optional>
#include <stdexcept>

#include <QDate>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include "Alarme.h"
#include "Destinatarios.h"
#include "LinhaLeitura.h"
#include "ParametrosServico.h"
#include "RegistroSensor.h"
#include "RegistroTrilha.h"

// Colour and text of the dialer status; both empty before the first dialer check.
struct TStatusDiscador {
    QString cor;
    QString texto;
};

// One input (1 or 2) of the remote alarm module as the module link reports it.
// Raised by InserirSensor to name the column whose value the store could not take.
class ErroCampoSensor : public std::runtime_error {
  public:
    ErroCampoSensor(QString campo, QVariant valor, const std::string& mensagem)
        : std::runtime_error(mensagem), campo(std::move(campo)), valor(std::move(valor)) {}
    QString campo;
    QVariant valor;
};

// Everything the remote methods need from the service object. The service object implements it; the
// remote interface holds it through TVinculoServico and calls it from its connection threads, several
// at once. So every operation must be safe to call from any thread: each shared table (configuration,
// sensors, e-mail and SMS recipients, SMS providers) is guarded by its own lock inside the
// implementation, and the table operations hand out copies taken under that lock. Failures are raised
// as exceptions (std::exception); the remote method logs them and answers 401, "401" or no table.
// Every operation that changes something takes who asked for it (TAutoria) and writes its row of the
// audit trail in the same transaction as the change.
class IServicoRemoto {
  public:
    virtual ~IServicoRemoto() = default;

    // --- configuration key store (CONFIGSISTEMA) and its cipher
    virtual QString LerArquivoConfiguracaoStringBD(const QString& chave) = 0;  // "" when absent
    // Nothing when the key already holds the value. "segredo": the trail says only "alterada".
    virtual void GravarArquivoConfiguracaoStringBD(const QString& chave, const QString& valor,
                                                   const TAutoria& autoria, bool segredo = false) = 0;
    virtual QString ChaveCifra() = 0;  // key of the configuration-value cipher

    // --- the shared tables, as loaded at the last configuration load (ordered as the service holds them)
    virtual QList<QPair<QString, QString>> TabelaConfiguracao() = 0;  // DSCHAVE, CDVALOR
    virtual QList<TRegistroSensor> ListaSensores() = 0;
    virtual QList<TContaEmail> ListaEmail() = 0;
    virtual QList<TContaSms> ListaSms() = 0;
    virtual QList<TProvedorSms> ListaProvedoresSms() = 0;
    virtual TParametrosServico Parametros() = 0;

    // --- store operations on the configuration database
    virtual void ApagarSessaoEmail(const TAutoria& autoria) = 0;  // delete from LISTAEMAIL
    virtual void ApagarSessaoSms(const TAutoria& autoria) = 0;    // delete from LISTASMS
    // "nivel": the recipient's level "1" to "3"; another text that is not a number keeps the stored one.
    virtual void GravarConfEmailConta(const QString& conta, const QString& para, const QString& nivel,
                                      const TAutoria& autoria) = 0;
    virtual void GravarConfSmsConta(const QString& conta, const QString& numero, int nrDDD,
                                    const QString& nivel, const TAutoria& autoria) = 0;
    virtual void ApagarSessaoSensorDB(const TAutoria& autoria) = 0;  // DELETE FROM SENSOR
    // One row of SENSOR: (column, value) in table order; values are typed (int, double, text) or null.
    virtual void InserirSensor(const QList<QPair<QString, QVariant>>& campos, const TAutoria& autoria) = 0;
    virtual void RefreshConfiguracao(const TAutoria& autoria) = 0;

    // --- readings
    // The grid table teGridTemp, copied under the busy flag GradeOcupada after waiting (blocked) at most
    // "limite" for it; raises std::runtime_error "Não foi possivel ler dados da Temperatura" otherwise.
    virtual QList<TLinhaGrade> CopiarGrade(std::chrono::milliseconds limite) = 0;
    // TemperaturaMostrar of the sensor's row of TeTemperatura; nullopt when there is no such row.
    virtual std::optional<QString> TemperaturaMostrar(int sensor) = 0;

    // --- device status
    virtual TStatusDiscador StatusDiscador() = 0;
    // The status text of the remote module's input 1 or 2 as GetStatusModuloRemotoS1/S2 hand it out:
    // "-1" while the module is not monitored, else colour "||" the input's text.
    virtual QString StatusModuloRemoto(int entrada) = 0;
    virtual QString SaldoSms() = 0;  // the last known balance text; "-1" or empty when none is known

    // --- requests to the main thread; both block until it has answered (200 or 401)
    virtual int ProcurarDispositivo(const QString& tipo, const QString& ip, const QString& porta,
                                    const QString& tempoLimite) = 0;  // request 1028
    virtual int AtualizarHorario(const TAutoria& autoria) = 0;        // request 1031

    // --- delivery tests
    // Queues the operator's test mail and returns at once; the future tells the outcome: the empty text
    // when the server accepted it, otherwise why it was not sent.
    virtual std::shared_future<QString> EnviarEmailTeste(const QString& de, const QString& para,
                                                         const QString& host, const QString& porta,
                                                         const QString& autenticacao, const QString& usuario,
                                                         const QString& senha, const QString& modoSsl,
                                                         const QString& tipoServidor,
                                                         const QString& mensagem) = 0;
    // Sends the test SMS and returns once the provider answered; raises with the reason when nothing was
    // sent.
    virtual void EnviarSmsTeste(const QString& url, const QString& usuario, const QString& senha,
                                const QString& numero, const QString& mensagem) = 0;

    // --- events and the readings database
    // The pop-up alerts of a client (kind 7): line i of "eventos" with the sensor number of line i of
    // "sensores" (lines separated by CR LF). Every line is checked before any event is recorded: a missing
    // or non-numeric sensor line raises std::invalid_argument and records nothing.
    virtual void GravarEventoLogPopUp(const QString& sensores, const QString& eventos,
                                      const TAutoria& autoria) = 0;
    // An open connection to Termometro.gdb usable on the calling thread.
    virtual QSqlDatabase ConexaoLeituras() = 0;

    // --- the reading switch, as the trail records it ("motivo": why, when the service decided it)
    virtual void RegistrarLeitura(bool ligada, const TAutoria& autoria, const QString& motivo = {}) = 0;

    // --- open alarms and their acknowledgement
    virtual QList<TAlarme> AlarmesAbertos() = 0;
    // "alvo": a key ("T3") or "*" (every open alarm not acknowledged). Raises std::invalid_argument with
    // the reason for the operator (no such alarm, already acknowledged, a comment that cannot be taken).
    virtual QList<TAlarme> ReconhecerAlarme(const QString& alvo, const QString& comentario,
                                            const TAutoria& autoria) = 0;

    // --- the audit trail
    virtual QList<TRegistroTrilha> TrilhaAuditoria(const QDate& de, const QDate& ate) = 0;
    // An invalid date leaves that end of the period open; both invalid: the whole history.
    virtual TEstadoTrilha VerificarTrilha(const QDate& de, const QDate& ate) = 0;
};
