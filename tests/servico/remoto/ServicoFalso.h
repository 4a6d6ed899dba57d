#pragma once

#include <atomic>
#include <functional>
#include <future>
#include <mutex>

#include <QStringList>

#include "EntradaModuloRemoto.h"
#include "GradeOcupada.h"
#include "IServicoRemoto.h"

// An in-memory service object for the remote interface's tests: tables and key store held in memory,
// every call recorded as a line in Chamadas(). Thread-safe (connection threads call it). Failures can
// be injected per operation name with Falhar("Operacao").
class TServicoFalso : public IServicoRemoto {
  public:
    TServicoFalso();

    // --- test controls
    void Falhar(const QString& operacao, const QString& mensagem = QStringLiteral("falha simulada"));
    QStringList Chamadas() const;
    QString Valor(const QString& chave) const;
    void DefinirGrade(QList<TLinhaGrade> linhas);
    void DefinirMostrarSensor1(std::optional<QString> texto);
    void DefinirRespostaProcura(int resposta);
    void DefinirParametros(const TParametrosServico& p);
    void DefinirStatusDiscador(TStatusDiscador s);
    void DefinirEntrada(int entrada, TEntradaModulo e);
    void DefinirSaldo(const QString& saldo);
    void DefinirBancoLeituras(std::function<QSqlDatabase()> banco);
    void DefinirSensores(QList<TRegistroSensor> sensores);
    // The outcome of the following test mails: the future EnviarEmailTeste returns ("" sent); unset, it
    // is ready at once with "".
    void DefinirResultadoEmailTeste(std::shared_future<QString> resultado);
    // Delay inside ProcurarDispositivo, to let a second probe try to overtake.
    void DefinirDemoraProcura(int ms) { m_demoraProcura = ms; }
    int ProcurasSimultaneasMaximas() const { return m_maximoSimultaneas.load(); }
    // The grid busy flag; a test holds it as a configuration load would.
    TGradeOcupada gradeOcupada;
    QList<QList<QPair<QString, QVariant>>> SensoresInseridos() const;
    // Who the last write named.
    TAutoria UltimaAutoria() const;
    void DefinirAlarmes(QList<TAlarme> alarmes);
    void DefinirTrilha(QList<TRegistroTrilha> registros, TEstadoTrilha estado);

    // --- IServicoRemoto
    QString LerArquivoConfiguracaoStringBD(const QString& chave) override;
    void GravarArquivoConfiguracaoStringBD(const QString& chave, const QString& valor,
                                           const TAutoria& autoria, bool segredo) override;
    QString ChaveCifra() override { return QStringLiteral("LUMAFRESCO"); }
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
    void InserirSensor(const QList<QPair<QString, QVariant>>& campos, const TAutoria& autoria) override;
    void RefreshConfiguracao(const TAutoria& autoria) override;
    QList<TLinhaGrade> CopiarGrade(std::chrono::milliseconds limite) override;
    std::optional<QString> TemperaturaMostrar(int sensor) override;
    TStatusDiscador StatusDiscador() override;
    QString StatusModuloRemoto(int entrada) override;
    QString SaldoSms() override;
    int ProcurarDispositivo(const QString& tipo, const QString& ip, const QString& porta,
                            const QString& tempoLimite) override;
    int AtualizarHorario(const TAutoria& autoria) override;
    std::shared_future<QString> EnviarEmailTeste(const QString& de, const QString& para, const QString& host,
                                                 const QString& porta, const QString& autenticacao,
                                                 const QString& usuario, const QString& senha,
                                                 const QString& modoSsl, const QString& tipoServidor,
                                                 const QString& mensagem) override;
    void EnviarSmsTeste(const QString& url, const QString& usuario, const QString& senha,
                        const QString& numero, const QString& mensagem) override;
    // Checks the lines as the service's events log does, then records one call per event.
    void GravarEventoLogPopUp(const QString& sensores, const QString& eventos,
                              const TAutoria& autoria) override;
    QSqlDatabase ConexaoLeituras() override;
    void RegistrarLeitura(bool ligada, const TAutoria& autoria, const QString& motivo) override;
    QList<TAlarme> AlarmesAbertos() override;
    QList<TAlarme> ReconhecerAlarme(const QString& alvo, const QString& comentario,
                                    const TAutoria& autoria) override;
    QList<TRegistroTrilha> TrilhaAuditoria(const QDate& de, const QDate& ate) override;
    TEstadoTrilha VerificarTrilha(const QDate& de, const QDate& ate) override;

  private:
    void Registrar(const QString& chamada);  // records and throws when a failure was injected
    void Anotar(const TAutoria& autoria);
    static QString Nivel(const QString& nivel);

    mutable std::mutex m_trava;
    QStringList m_chamadas;
    QHash<QString, QString> m_falhas;
    QList<QPair<QString, QString>> m_configuracao;
    QList<TRegistroSensor> m_sensores;
    QList<TContaEmail> m_emails;
    QList<TContaSms> m_sms;
    QList<TProvedorSms> m_provedores;
    QList<QList<QPair<QString, QVariant>>> m_inseridos;
    QList<TLinhaGrade> m_grade;
    std::optional<QString> m_mostrarSensor1 = QStringLiteral("21,5");
    int m_respostaProcura = 200;
    TParametrosServico m_parametros;
    TStatusDiscador m_discador;
    TEntradasModuloRemoto m_modulo;
    QString m_saldo;
    std::function<QSqlDatabase()> m_banco;
    TAutoria m_autoria;
    QList<TAlarme> m_alarmes;
    QList<TRegistroTrilha> m_trilha;
    TEstadoTrilha m_estadoTrilha;
    std::atomic<int> m_demoraProcura{0};
    std::atomic<int> m_simultaneas{0};
    std::atomic<int> m_maximoSimultaneas{0};
    std::shared_future<QString> m_resultadoEmailTeste;  // guarded by m_trava
};
