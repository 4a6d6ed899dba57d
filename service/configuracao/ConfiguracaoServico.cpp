/*
 * Owns the key store, the sensor table and the recipient lists, all built on the configuration
 * database, and passes most calls straight through to them. CarregarConfiguracao runs a
 * TCarregadorConfiguracao on a copy of the current parameters. It publishes the sensor list and
 * the parameters under m_mutex, so Parametros and teSensor return consistent snapshots. The
 * overloads that take a TAutoria pass m_trilha to the audited writes.
 */
#include "ConfiguracaoServico.h"

#include "ArmazemConfiguracao.h"
#include "CarregadorConfiguracao.h"
#include "ListasDestinatarios.h"
#include "RegrasConfiguracao.h"
#include "TabelaSensores.h"

TConfiguracaoServico::TConfiguracaoServico(TConfigIni& log, TConexaoBanco& bancoConfiguracao,
                                           TConexaoBanco& bancoLeituras, QString pastaPrograma)
    : m_log(log),
      m_bancoConfiguracao(bancoConfiguracao),
      m_bancoLeituras(bancoLeituras),
      m_pasta(std::move(pastaPrograma)),
      m_chaves(std::make_unique<TArmazemConfiguracao>(bancoConfiguracao)),
      m_sensores(std::make_unique<TTabelaSensores>(bancoConfiguracao, log)),
      m_listas(std::make_unique<TListasDestinatarios>(bancoConfiguracao)) {}

TConfiguracaoServico::~TConfiguracaoServico() = default;

void TConfiguracaoServico::CarregarConfiguracao(IEtapasCarga& etapas) {
    // m_mutexCarga lets only one load run at a time; readers use m_mutex, so they are not blocked
    // for the whole load.
    std::scoped_lock carga(m_mutexCarga);
    // The load starts from the last published values, so any field a step does not reach keeps its
    // previous value.
    TParametrosServico parametros = Parametros();
    const TContextoCarga contexto{m_log,     m_pasta,     m_bancoConfiguracao, m_bancoLeituras,
                                  *m_chaves, *m_sensores, *m_listas,           etapas};
    // The sensor list is published under m_mutex as soon as the loader builds it, ahead of the
    // parameters.
    TCarregadorConfiguracao carregador(contexto, parametros, [this](const QList<TRegistroSensor>& sensores) {
        std::scoped_lock trava(m_mutex);
        m_teSensor = sensores;
    });
    struct Publicar {  // the values read so far are kept, also when a step fails
        TConfiguracaoServico& dono;
        TParametrosServico& parametros;
        // The destructor runs on a normal return and during unwinding, so the fields read before a
        // failing step are published; the exception still propagates to the caller.
        ~Publicar() {
            std::scoped_lock trava(dono.m_mutex);
            dono.m_parametros = parametros;
        }
    } publicar{*this, parametros};
    carregador.CarregarConfiguracao();
}

// Returns a copy taken under the lock; later loads do not change a copy already returned.
TParametrosServico TConfiguracaoServico::Parametros() const {
    std::scoped_lock trava(m_mutex);
    return m_parametros;
}

QList<TRegistroSensor> TConfiguracaoServico::teSensor() const {
    std::scoped_lock trava(m_mutex);
    return m_teSensor;
}

// Reads the store directly, so it sees values written after the last load; Parametros shows only
// what was published.
QString TConfiguracaoServico::LerArquivoConfiguracaoStringBD(const QString& chave) {
    return m_chaves->LerArquivoConfiguracaoStringBD(chave);
}

void TConfiguracaoServico::GravarArquivoConfiguracaoStringBD(const QString& chave, const QString& valor) {
    m_chaves->GravarArquivoConfiguracaoStringBD(chave, valor);
}

void TConfiguracaoServico::DefinirPadrao(const QString& chave, const QString& padrao, bool forcar) {
    TCarregadorConfiguracao::DefinirPadrao(*m_chaves, chave, padrao, forcar);
}

void TConfiguracaoServico::ApagarConfigSistema() {
    m_chaves->ApagarConfigSistema();
}

QList<QPair<QString, QString>> TConfiguracaoServico::TabelaConfiguracao() const {
    return m_chaves->Linhas();
}

// HORAMINUTOPADRAO is read again on each call and passed through
// RegrasConfiguracao::PadraoHoraMinuto.
QString TConfiguracaoServico::GetPadraoHoraMinuto() {
    return RegrasConfiguracao::PadraoHoraMinuto(
        LerArquivoConfiguracaoStringBD(QStringLiteral("HORAMINUTOPADRAO")));
}

QString TConfiguracaoServico::RetornaMensagemEmail() {
    return LerArquivoConfiguracaoStringBD(QStringLiteral("MENSAGEMEMAIL"));
}

QString TConfiguracaoServico::RetornaMensagemSms() {
    return LerArquivoConfiguracaoStringBD(QStringLiteral("MENSAGEMSMS"));
}

void TConfiguracaoServico::ApagarSessaoSensorDB(int sensor) {
    m_sensores->ApagarSessaoSensorDB(sensor);
}

void TConfiguracaoServico::SetarParametroSensor(const QString& coluna, const QString& valor) {
    m_sensores->SetarParametroSensor(coluna, valor);
}

void TConfiguracaoServico::InsereSensor() {
    m_sensores->InsereSensor();
}

void TConfiguracaoServico::InsereSensor(const QList<QPair<QString, QVariant>>& campos) {
    m_sensores->InsereSensor(campos);
}

void TConfiguracaoServico::GravarArquivoConfiguracao2BD(int sensor, const QString& coluna,
                                                        const QString& valor) {
    m_sensores->GravarArquivoConfiguracao2BD(sensor, coluna, valor);
}

QString TConfiguracaoServico::LerCampoSensor(int sensor, const QString& coluna) {
    return m_sensores->LerCampoSensor(sensor, coluna);
}

void TConfiguracaoServico::DefinirPadraoSensor(const QString& coluna, const QString& padrao) {
    TCarregadorConfiguracao::DefinirPadraoSensor(*m_sensores, coluna, padrao);
}

QList<TRegistroSensor> TConfiguracaoServico::ListaSensor() const {
    return m_sensores->ListaSensor();
}

void TConfiguracaoServico::ApagarSessaoEmail() {
    m_listas->ApagarSessaoEmail();
}

void TConfiguracaoServico::ApagarSessaoSms() {
    m_listas->ApagarSessaoSms();
}

void TConfiguracaoServico::GravarConfEmailConta(const QString& conta, const QString& para) {
    m_listas->GravarConfEmailConta(conta, para);
}

void TConfiguracaoServico::GravarConfSmsConta(const QString& conta, const QString& numero, int nrDDD) {
    m_listas->GravarConfSmsConta(conta, numero, nrDDD);
}

QList<TContaEmail> TConfiguracaoServico::teEmailsLista() const {
    return m_listas->teEmailsLista();
}

QList<TContaSms> TConfiguracaoServico::teSmsLista() const {
    return m_listas->teSmsLista();
}

// The audited overloads pass m_trilha along with the TAutoria; the overloads without a TAutoria do
// not pass it.
void TConfiguracaoServico::GravarChave(const QString& chave, const QString& valor, const TAutoria& autoria,
                                       bool segredo) {
    m_chaves->GravarAuditado(chave, valor, autoria, segredo, m_trilha);
}

void TConfiguracaoServico::ApagarSessaoEmail(const TAutoria& autoria) {
    m_listas->ApagarSessaoEmail(autoria, m_trilha);
}

void TConfiguracaoServico::ApagarSessaoSms(const TAutoria& autoria) {
    m_listas->ApagarSessaoSms(autoria, m_trilha);
}

void TConfiguracaoServico::GravarConfEmailConta(const QString& conta, const QString& para,
                                                const QString& nivel, const TAutoria& autoria) {
    m_listas->GravarConfEmailConta(conta, para, nivel, autoria, m_trilha);
}

void TConfiguracaoServico::GravarConfSmsConta(const QString& conta, const QString& numero, int nrDDD,
                                              const QString& nivel, const TAutoria& autoria) {
    m_listas->GravarConfSmsConta(conta, numero, nrDDD, nivel, autoria, m_trilha);
}

void TConfiguracaoServico::ApagarSessaoSensorDB(const TAutoria& autoria) {
    m_sensores->ApagarSessaoSensorDB(autoria, m_trilha);
}

void TConfiguracaoServico::InsereSensor(const QList<QPair<QString, QVariant>>& campos,
                                        const TAutoria& autoria) {
    m_sensores->InsereSensor(campos, autoria, m_trilha);
}
