/*
 * Forwards each remote-interface call to the subsystem of the service object that answers it,
 * adding little of its own. InserirSensor turns unexpected errors into field errors, and
 * AtualizarHorario writes an audit-trail row with the outcome. The trail queries build a
 * TVerificacaoTrilha over the readings database on each call. Compile-time checks tie the HTTP and
 * SMTP clients' default timeouts to the method limits.
 */
#include "ServicoRemotoAdaptador.h"

#include "ClienteHttpSincrono.h"
#include "ClienteSmtpSsl.h"
#include "ConexaoBanco.h"
#include "ConfiguracaoLocal.h"
#include "ConfiguracaoServico.h"
#include "EntregaEmail.h"
#include "EnvioSms.h"
#include "EstadoDiscador.h"
#include "FDMLeituraSocks.h"
#include "FRMServicoMonitor.h"
#include "LimitesMetodos.h"
#include "RegistroAlarmes.h"
#include "TabelaLeituras.h"
#include "VerificacaoTrilha.h"

// The remote interface promises a test SMS an answer within LimitesMetodos::kTesteSms, and the outcome
// of a test mail within kTesteEmail.
static_assert(TClienteHttpSincrono::kTempoLimitePadrao <= LimitesMetodos::kRequisicaoSms);
// If either client's default timeout is raised above its limit, the build stops here instead of a
// test call running past the answer time the remote interface promises.
static_assert(TClienteSmtpSsl::kTempoLimitePadrao <= LimitesMetodos::kConversaSmtp);

QString TServicoRemotoAdaptador::LerArquivoConfiguracaoStringBD(const QString& chave) {
    return m_servico.Configuracao().LerArquivoConfiguracaoStringBD(chave);
}

void TServicoRemotoAdaptador::GravarArquivoConfiguracaoStringBD(const QString& chave, const QString& valor,
                                                                const TAutoria& autoria, bool segredo) {
    m_servico.Configuracao().GravarChave(chave, valor, autoria, segredo);
}

QString TServicoRemotoAdaptador::ChaveCifra() {
    // A TConfiguracaoLocal is built from the program folder on every call, and the adapter caches
    // nothing.
    return TConfiguracaoLocal(m_servico.PastaPrograma()).ChaveCifra();
}

QList<QPair<QString, QString>> TServicoRemotoAdaptador::TabelaConfiguracao() {
    return m_servico.Configuracao().TabelaConfiguracao();
}

QList<TRegistroSensor> TServicoRemotoAdaptador::ListaSensores() {
    return m_servico.Configuracao().ListaSensor();
}

QList<TContaEmail> TServicoRemotoAdaptador::ListaEmail() {
    return m_servico.Configuracao().teEmailsLista();
}

QList<TContaSms> TServicoRemotoAdaptador::ListaSms() {
    return m_servico.Configuracao().teSmsLista();
}

QList<TProvedorSms> TServicoRemotoAdaptador::ListaProvedoresSms() {
    // Providers come from the SMS channel rather than from the configuration tables that feed the
    // other lists.
    return m_servico.EnvioSms().TeSmsProvedorLista();
}

TParametrosServico TServicoRemotoAdaptador::Parametros() {
    return m_servico.Parametros();
}

void TServicoRemotoAdaptador::ApagarSessaoEmail(const TAutoria& autoria) {
    m_servico.Configuracao().ApagarSessaoEmail(autoria);
}

void TServicoRemotoAdaptador::ApagarSessaoSms(const TAutoria& autoria) {
    m_servico.Configuracao().ApagarSessaoSms(autoria);
}

void TServicoRemotoAdaptador::GravarConfEmailConta(const QString& conta, const QString& para,
                                                   const QString& nivel, const TAutoria& autoria) {
    m_servico.Configuracao().GravarConfEmailConta(conta, para, nivel, autoria);
}

void TServicoRemotoAdaptador::GravarConfSmsConta(const QString& conta, const QString& numero, int nrDDD,
                                                 const QString& nivel, const TAutoria& autoria) {
    m_servico.Configuracao().GravarConfSmsConta(conta, numero, nrDDD, nivel, autoria);
}

void TServicoRemotoAdaptador::ApagarSessaoSensorDB(const TAutoria& autoria) {
    m_servico.Configuracao().ApagarSessaoSensorDB(autoria);
}

void TServicoRemotoAdaptador::InserirSensor(const QList<QPair<QString, QVariant>>& campos,
                                            const TAutoria& autoria) {
    try {
        m_servico.Configuracao().InsereSensor(campos, autoria);
    } catch (const ErroCampoSensor&) {
        throw;
    } catch (const std::exception& e) {
        const auto ultimo = campos.isEmpty() ? QPair<QString, QVariant>() : campos.last();
        throw ErroCampoSensor(ultimo.first, ultimo.second, e.what());
    }
}

void TServicoRemotoAdaptador::RefreshConfiguracao(const TAutoria& autoria) {
    m_servico.RefreshConfiguracao(autoria);
}

QList<TLinhaGrade> TServicoRemotoAdaptador::CopiarGrade(std::chrono::milliseconds limite) {
    return m_servico.TabelaLeituras().CopiarGrade(limite);
}

std::optional<QString> TServicoRemotoAdaptador::TemperaturaMostrar(int sensor) {
    return m_servico.TabelaLeituras().TemperaturaMostrar(sensor);
}

TStatusDiscador TServicoRemotoAdaptador::StatusDiscador() {
    // Colour and text come from two separate calls, and no lock is held here across both.
    return {m_servico.EstadoDiscador().CorStatusDiscador(), m_servico.EstadoDiscador().StatusDiscador()};
}

QString TServicoRemotoAdaptador::StatusModuloRemoto(int entrada) {
    // Entrada 1 selects S1. Every other value, whether 2, 0 or -1, selects S2.
    return entrada == 1 ? m_servico.GetStatusModuloRemotoS1() : m_servico.GetStatusModuloRemotoS2();
}

QString TServicoRemotoAdaptador::SaldoSms() {
    return m_servico.EnvioSms().GetSaldoSms();
}

int TServicoRemotoAdaptador::ProcurarDispositivo(const QString& tipo, const QString& ip, const QString& porta,
                                                 const QString&) {
    return m_servico.ProcurarDispositivo(tipo, ip, porta);
}

// The sensors' clocks are the devices' own state, not a stored value: the row tells the outcome.
int TServicoRemotoAdaptador::AtualizarHorario(const TAutoria& autoria) {
    const int resultado = m_servico.SetAtualizarHorario();
    // The row is written whatever the result: 200 gives the success text, and any other code, such
    // as 401, gives the failure text. The previous value stays empty because there is no stored
    // clock to compare against.
    m_servico.RegistrarNaTrilha(QLatin1String(TipoTrilha::kHorario), QStringLiteral("SENSORES"), QString(),
                                resultado == 200 ? QStringLiteral("relógio dos sensores acertado")
                                                 : QStringLiteral("acerto do relógio dos sensores falhou"),
                                autoria);
    return resultado;
}

std::shared_future<QString> TServicoRemotoAdaptador::EnviarEmailTeste(
    const QString& de, const QString& para, const QString& host, const QString& porta,
    const QString& autenticacao, const QString& usuario, const QString& senha, const QString& modoSsl,
    const QString& tipoServidor, const QString& mensagem) {
    // The delivery subsystem sends the mail, and the caller waits on the returned shared future
    // for the outcome text.
    return m_servico.EntregaEmail().EnviarEmailTeste(de, para, host, porta, autenticacao, usuario, senha,
                                                     modoSsl, tipoServidor, mensagem);
}

void TServicoRemotoAdaptador::EnviarSmsTeste(const QString& url, const QString& usuario, const QString& senha,
                                             const QString& numero, const QString& mensagem) {
    m_servico.EnvioSms().EnviarSmsTeste(url, usuario, senha, numero, mensagem);
}

void TServicoRemotoAdaptador::GravarEventoLogPopUp(const QString& sensores, const QString& eventos,
                                                   const TAutoria& autoria) {
    m_servico.GravarEventoLogPopUp(sensores, eventos, autoria);
}

QSqlDatabase TServicoRemotoAdaptador::ConexaoLeituras() {
    // Hands back the connection that the readings database's Banco() gives the calling thread.
    return m_servico.BancoLeituras().Banco();
}

void TServicoRemotoAdaptador::RegistrarLeitura(bool ligada, const TAutoria& autoria, const QString& motivo) {
    m_servico.RegistrarLeitura(ligada, autoria, motivo);
}

QList<TAlarme> TServicoRemotoAdaptador::AlarmesAbertos() {
    return m_servico.Alarmes().Abertos();
}

QList<TAlarme> TServicoRemotoAdaptador::ReconhecerAlarme(const QString& alvo, const QString& comentario,
                                                         const TAutoria& autoria) {
    // The acknowledgement is stamped with the time of this call, and the list returned comes
    // straight from Reconhecer.
    return m_servico.Alarmes().Reconhecer(alvo, comentario, autoria, QDateTime::currentDateTime());
}

QList<TRegistroTrilha> TServicoRemotoAdaptador::TrilhaAuditoria(const QDate& de, const QDate& ate) {
    // A fresh TVerificacaoTrilha over the readings database is built for each call, so the adapter
    // keeps no trail state between requests.
    return TVerificacaoTrilha(m_servico.BancoLeituras()).Listar(de, ate);
}

TEstadoTrilha TServicoRemotoAdaptador::VerificarTrilha(const QDate& de, const QDate& ate) {
    // An invalid date, such as a default QDate, is passed on as an empty optional. The callback
    // returns true until a stop is requested, and from then on it returns false.
    return TVerificacaoTrilha(m_servico.BancoLeituras())
        .Verificar(de.isValid() ? std::optional<QDate>(de) : std::nullopt,
                   ate.isValid() ? std::optional<QDate>(ate) : std::nullopt,
                   [this] { return !m_servico.Terminado(); });
}
