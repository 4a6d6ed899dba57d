/*
 * Implements IServicoRemoto for the benchmark programs. ListaSensores, Parametros, StatusDiscador,
 * StatusModuloRemoto, SaldoSms and AlarmesAbertos answer with fixed or empty values.
 * ConexaoLeituras delegates to a function stored after construction. Every other override calls
 * Recusar, which always throws. The grid and list are built once in the constructor and only read
 * afterwards, and CopiarGrade is the one path that takes the busy flag.
 */
#pragma once

#include <atomic>
#include <functional>

#include "GradeOcupada.h"
#include "IServicoRemoto.h"

// The service object as the benchmarks need it: a grid of N sensors behind the busy flag, as the
// readings subsystem keeps it, the same sensors as the sensor list, and a readings database when one is
// given. Everything else is refused. Thread-safe once the readings database is set.
class TServicoBench : public IServicoRemoto {
  public:
    explicit TServicoBench(int sensores);

    QList<TLinhaGrade> CopiarGrade(std::chrono::milliseconds limite) override;

    // These bodies have no return statement. That compiles and is well-defined because Recusar is
    // [[noreturn]] and always throws.
    QString LerArquivoConfiguracaoStringBD(const QString&) override { Recusar(); }
    void GravarArquivoConfiguracaoStringBD(const QString&, const QString&, const TAutoria&, bool) override {
        Recusar();
    }
    QString ChaveCifra() override { Recusar(); }
    QList<QPair<QString, QString>> TabelaConfiguracao() override { Recusar(); }
    // Returns the list built in the constructor and takes no lock, since nothing writes to the
    // list after construction.
    QList<TRegistroSensor> ListaSensores() override { return m_sensores; }
    QList<TContaEmail> ListaEmail() override { Recusar(); }
    QList<TContaSms> ListaSms() override { Recusar(); }
    QList<TProvedorSms> ListaProvedoresSms() override { Recusar(); }
    // A value-initialised TParametrosServico, so callers see that type's default members.
    TParametrosServico Parametros() override { return {}; }
    void ApagarSessaoEmail(const TAutoria&) override { Recusar(); }
    void ApagarSessaoSms(const TAutoria&) override { Recusar(); }
    void GravarConfEmailConta(const QString&, const QString&, const QString&, const TAutoria&) override {
        Recusar();
    }
    void GravarConfSmsConta(const QString&, const QString&, int, const QString&, const TAutoria&) override {
        Recusar();
    }
    void ApagarSessaoSensorDB(const TAutoria&) override { Recusar(); }
    void InserirSensor(const QList<QPair<QString, QVariant>>&, const TAutoria&) override { Recusar(); }
    void RefreshConfiguracao(const TAutoria&) override { Recusar(); }
    std::optional<QString> TemperaturaMostrar(int) override { Recusar(); }
    TStatusDiscador StatusDiscador() override { return {}; }
    // Answers "-1" for every index instead of throwing, so code that asks for a module's status
    // keeps running.
    QString StatusModuloRemoto(int) override { return QStringLiteral("-1"); }
    QString SaldoSms() override { return {}; }
    int ProcurarDispositivo(const QString&, const QString&, const QString&, const QString&) override {
        Recusar();
    }
    int AtualizarHorario(const TAutoria&) override { Recusar(); }
    std::shared_future<QString> EnviarEmailTeste(const QString&, const QString&, const QString&,
                                                 const QString&, const QString&, const QString&,
                                                 const QString&, const QString&, const QString&,
                                                 const QString&) override {
        Recusar();
    }
    void EnviarSmsTeste(const QString&, const QString&, const QString&, const QString&,
                        const QString&) override {
        Recusar();
    }
    void GravarEventoLogPopUp(const QString&, const QString&, const TAutoria&) override { Recusar(); }
    // Defined in ServicoBench.cpp; it throws when DefinirLeituras has not been called.
    QSqlDatabase ConexaoLeituras() override;
    void RegistrarLeitura(bool, const TAutoria&, const QString&) override { Recusar(); }
    // Answers with an empty list, not a refusal, so a caller asking for open alarms simply gets
    // none.
    QList<TAlarme> AlarmesAbertos() override { return {}; }
    QList<TAlarme> ReconhecerAlarme(const QString&, const QString&, const TAutoria&) override { Recusar(); }
    QList<TRegistroTrilha> TrilhaAuditoria(const QDate&, const QDate&) override { Recusar(); }
    TEstadoTrilha VerificarTrilha(const QDate&, const QDate&) override { Recusar(); }

    // Where ConexaoLeituras gets the calling thread's connection; set before any call.
    void DefinirLeituras(std::function<QSqlDatabase()> leituras) { m_leituras = std::move(leituras); }

  private:
    // Static and [[noreturn]]; the overrides above rely on this to leave out their return values.
    [[noreturn]] static void Recusar();

    // The busy flag that CopiarGrade takes through TPosseGrade, with a time limit, before reading
    // m_grade.
    TGradeOcupada m_ocupada;
    QList<TLinhaGrade> m_grade;         // fixed after construction
    QList<TRegistroSensor> m_sensores;  // fixed after construction
    // Empty until DefinirLeituras is called; ConexaoLeituras checks whether it is empty before
    // calling it.
    std::function<QSqlDatabase()> m_leituras;
};
