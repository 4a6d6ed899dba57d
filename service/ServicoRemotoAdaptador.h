/*
 * Declares the adapter that lets the remote interface reach the service object through
 * IServicoRemoto. The adapter holds only a reference to that object and stores no other state.
 */
#pragma once

#include "IServicoRemoto.h"

// A forward declaration is enough because the header holds only a reference; the source file
// includes the full class.
class TFRMServMonitor;

// The service object as the remote interface sees it: every operation of IServicoRemoto forwarded to
// the subsystem that owns it. Safe from the remote interface's connection threads (each subsystem
// guards its own tables). Owned by the process next to the service object it refers to.
class TServicoRemotoAdaptador : public IServicoRemoto {
  public:
    // "servico" must outlive the adapter and be created (ServiceCreate) before the first call.
    explicit TServicoRemotoAdaptador(TFRMServMonitor& servico) : m_servico(servico) {}

    QString LerArquivoConfiguracaoStringBD(const QString& chave) override;
    void GravarArquivoConfiguracaoStringBD(const QString& chave, const QString& valor,
                                           const TAutoria& autoria, bool segredo) override;
    // Read again from the program folder's local configuration on every call.
    QString ChaveCifra() override;
    QList<QPair<QString, QString>> TabelaConfiguracao() override;
    QList<TRegistroSensor> ListaSensores() override;
    QList<TContaEmail> ListaEmail() override;
    QList<TContaSms> ListaSms() override;
    QList<TProvedorSms> ListaProvedoresSms() override;
    TParametrosServico Parametros() override;
    void ApagarSessaoEmail(const TAutoria& autoria) override;
    void ApagarSessaoSms(const TAutoria& autoria) override;
    void GravarConfEmailConta(const QString& conta, const QString& para, const QString& nivel,
                              const TAutoria& autoria) override;
    void GravarConfSmsConta(const QString& conta, const QString& numero, int nrDDD, const QString& nivel,
                            const TAutoria& autoria) override;
    void ApagarSessaoSensorDB(const TAutoria& autoria) override;
    // Throws ErroCampoSensor on failure, and an error not tied to a field is reported against the
    // last field given.
    void InserirSensor(const QList<QPair<QString, QVariant>>& campos, const TAutoria& autoria) override;
    void RefreshConfiguracao(const TAutoria& autoria) override;
    QList<TLinhaGrade> CopiarGrade(std::chrono::milliseconds limite) override;
    std::optional<QString> TemperaturaMostrar(int sensor) override;
    TStatusDiscador StatusDiscador() override;
    // 1 selects input S1, and any other number selects S2.
    QString StatusModuloRemoto(int entrada) override;
    QString SaldoSms() override;
    // Blocks the calling connection thread until the request thread answers with 200 or 401.
    int ProcurarDispositivo(const QString& tipo, const QString& ip, const QString& porta,
                            const QString& tempoLimite) override;
    // Returns the device result and writes an audit-trail row for success (200) or failure alike.
    int AtualizarHorario(const TAutoria& autoria) override;
    // The shared future yields the outcome text, and several waiters may hold copies of it.
    std::shared_future<QString> EnviarEmailTeste(const QString& de, const QString& para, const QString& host,
                                                 const QString& porta, const QString& autenticacao,
                                                 const QString& usuario, const QString& senha,
                                                 const QString& modoSsl, const QString& tipoServidor,
                                                 const QString& mensagem) override;
    void EnviarSmsTeste(const QString& url, const QString& usuario, const QString& senha,
                        const QString& numero, const QString& mensagem) override;
    void GravarEventoLogPopUp(const QString& sensores, const QString& eventos,
                              const TAutoria& autoria) override;
    QSqlDatabase ConexaoLeituras() override;
    void RegistrarLeitura(bool ligada, const TAutoria& autoria, const QString& motivo) override;
    QList<TAlarme> AlarmesAbertos() override;
    QList<TAlarme> ReconhecerAlarme(const QString& alvo, const QString& comentario,
                                    const TAutoria& autoria) override;
    QList<TRegistroTrilha> TrilhaAuditoria(const QDate& de, const QDate& ate) override;
    // An invalid date is passed on as an empty optional.
    TEstadoTrilha VerificarTrilha(const QDate& de, const QDate& ate) override;

  private:
    // Not owned: the service object must stay alive longer than the adapter.
    TFRMServMonitor& m_servico;
};
