#pragma once

#include <memory>
#include <mutex>

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "ArmazemChaves.h"
#include "Destinatarios.h"
#include "ParametrosServico.h"
#include "RegistroSensor.h"
#include "RegistroTrilha.h"

class IEtapasCarga;
class TArmazemConfiguracao;
class TConexaoBanco;
class TConfigIni;
class TListasDestinatarios;
class TTabelaSensores;
class TTrilhaAuditoria;

// The service's configuration: the key store of CONFIGSISTEMA (with its in-memory copy), the sensor
// table, the recipient lists, and the working values a configuration load leaves (TParametrosServico,
// teSensor). Owned by the service object; every operation is safe from any thread (one lock per table;
// loads are serialised and run on the calling thread).
//
//   TConfiguracaoServico configuracao(log, bancoConfiguracao, bancoLeituras, PastaPrograma::Caminho());
//   configuracao.CarregarConfiguracao(etapas);           // creation and every refresh
//   TParametrosServico p = configuracao.Parametros();
class TConfiguracaoServico : public IArmazemChaves {
  public:
    // All references must outlive this object; "pastaPrograma" ends with "/".
    TConfiguracaoServico(TConfigIni& log, TConexaoBanco& bancoConfiguracao, TConexaoBanco& bancoLeituras,
                         QString pastaPrograma);
    ~TConfiguracaoServico() override;
    TConfiguracaoServico(const TConfiguracaoServico&) = delete;
    TConfiguracaoServico& operator=(const TConfiguracaoServico&) = delete;

    // The whole load. A failure raises after the values loaded up to that step are kept.
    void CarregarConfiguracao(IEtapasCarga& etapas);
    TParametrosServico Parametros() const;
    QList<TRegistroSensor> teSensor() const;

    // Key store.
    QString LerArquivoConfiguracaoStringBD(const QString& chave) override;
    void GravarArquivoConfiguracaoStringBD(const QString& chave, const QString& valor) override;
    void DefinirPadrao(const QString& chave, const QString& padrao, bool forcar);
    void ApagarConfigSistema();
    QList<QPair<QString, QString>> TabelaConfiguracao() const;  // DSCHAVE, CDVALOR in load order
    QString GetPadraoHoraMinuto();
    QString RetornaMensagemEmail();
    QString RetornaMensagemSms();

    // Sensors.
    void ApagarSessaoSensorDB(int sensor = -1);
    void SetarParametroSensor(const QString& coluna, const QString& valor);
    void InsereSensor();
    void InsereSensor(const QList<QPair<QString, QVariant>>& campos);
    void GravarArquivoConfiguracao2BD(int sensor, const QString& coluna, const QString& valor);
    QString LerCampoSensor(int sensor, const QString& coluna);
    void DefinirPadraoSensor(const QString& coluna, const QString& padrao);
    QList<TRegistroSensor> ListaSensor() const;  // the SENSOR rows as last loaded

    // Recipients.
    void ApagarSessaoEmail();
    void ApagarSessaoSms();
    void GravarConfEmailConta(const QString& conta, const QString& para);
    void GravarConfSmsConta(const QString& conta, const QString& numero, int nrDDD);
    QList<TContaEmail> teEmailsLista() const;
    QList<TContaSms> teSmsLista() const;

    // The writes clients ask for, each with its row of the audit trail in the same transaction once the
    // trail is given (DefinirTrilha, before the remote interface is served; it must outlive this object).
    void DefinirTrilha(TTrilhaAuditoria* trilha) { m_trilha = trilha; }
    void GravarChave(const QString& chave, const QString& valor, const TAutoria& autoria, bool segredo);
    void ApagarSessaoEmail(const TAutoria& autoria);
    void ApagarSessaoSms(const TAutoria& autoria);
    void GravarConfEmailConta(const QString& conta, const QString& para, const QString& nivel,
                              const TAutoria& autoria);
    void GravarConfSmsConta(const QString& conta, const QString& numero, int nrDDD, const QString& nivel,
                            const TAutoria& autoria);
    void ApagarSessaoSensorDB(const TAutoria& autoria);
    void InsereSensor(const QList<QPair<QString, QVariant>>& campos, const TAutoria& autoria);

  private:
    TConfigIni& m_log;
    TConexaoBanco& m_bancoConfiguracao;
    TConexaoBanco& m_bancoLeituras;
    const QString m_pasta;
    std::unique_ptr<TArmazemConfiguracao> m_chaves;
    std::unique_ptr<TTabelaSensores> m_sensores;
    std::unique_ptr<TListasDestinatarios> m_listas;
    TTrilhaAuditoria* m_trilha = nullptr;

    std::mutex m_mutexCarga;  // one load at a time
    mutable std::mutex m_mutex;
    TParametrosServico m_parametros;    // guarded by m_mutex
    QList<TRegistroSensor> m_teSensor;  // guarded by m_mutex
};
