/*
 * Sends SMS through one of three providers, keeps a provider table and a prepaid balance, and
 * keeps alert SMS that could not reach their provider for later retries. Settings, table, balance
 * and the waiting list sit behind one mutex, so configuration loads, sends and queries may come
 * from different threads. Each send starts in EnviarAgora or EnviarSmsTeste, passes through
 * EnviarPeloProvedor, and ends in one provider method that posts a form through a fresh HTTP
 * client. Two main-thread timers feed single-thread pools: one runs the balance query and the
 * other runs batches of due retries. Both pools report back to the main thread to re-arm their
 * timer. A network failure on an alert goes to Reagendar, which stores the row, adds it to
 * m_espera and arms the retry timer.
 */
#include "EnvioSms.h"

#include <algorithm>

#include <QThreadPool>
#include <QTimer>
#include <QUuid>

#include "ArmazemChaves.h"
#include "ClienteHttpSincrono.h"
#include "FilaEnvioBD.h"
#include "FormatoDataHora.h"
#include "ManipuladorExcecao.h"
#include "PlanoRetentativa.h"
#include "PostagemFormulario.h"
#include "ProvedoresSms.h"
#include "RespostaSms.h"
#include "SinalParada.h"
#include "UntConfigIni.h"
#include "UntControleVersao.h"
#include "ZenviaSMS.h"

// The parent is passed to QObject and both timers are children of this object, so they live on the
// constructing thread. The pools are owned separately and are drained in the destructor.
TEnvioSms::TEnvioSms(TConfigIni& log, IArmazemChaves& chaves, QString pastaPrograma, QObject* parent)
    : QObject(parent),
      m_log(log),
      m_chaves(chaves),
      m_pasta(std::move(pastaPrograma)),
      STLSaldoSms(new QTimer(this)),
      m_threadSaldo(std::make_unique<QThreadPool>()),
      STLRetentativaSms(new QTimer(this)),
      m_threadReenvio(std::make_unique<QThreadPool>()) {
    // With one thread per pool, at most one balance query and one retry batch run at any moment,
    // and the SMS of a batch are sent in order.
    m_threadSaldo->setMaxThreadCount(1);
    m_threadReenvio->setMaxThreadCount(1);
    // Single-shot, because ArmarRetentativa works out a new wait from the earliest due SMS each
    // time it arms the timer.
    STLRetentativaSms->setSingleShot(true);
    connect(STLRetentativaSms, &QTimer::timeout, this,
            [this] { ManipuladorExcecao::Proteger([this] { STLRetentativaSmsTimer(); }); });
    STLSaldoSms->setInterval(kIntervaloSaldo);
    connect(STLSaldoSms, &QTimer::timeout, this,
            [this] { ManipuladorExcecao::Proteger([this] { STLSaldoSmsTimer(); }); });
    // The table is loaded here too, so provider lookups and test SMS work before the first
    // AplicarParametros.
    CarregarProvedoresSms();
}

// A query still running is waited for (the stop token has cut it short when the service is stopping).
TEnvioSms::~TEnvioSms() {
    // The pool tasks capture this, so they must end before the members they touch are destroyed.
    m_threadSaldo->waitForDone();
    m_threadReenvio->waitForDone();
}

// --- settings -------------------------------------------------------------------------------

void TEnvioSms::AplicarParametros(const TParametrosServico& p) {
    // The provider file is read before the lock is taken, so other threads are not held up by the
    // file access.
    CarregarProvedoresSms();
    {
        std::scoped_lock trava(m_mutex);
        m_ajustes.tboNotificarSms = p.tboNotificarSms;
        m_ajustes.tstSmsCodProvedor = p.tstSmsCodProvedor;
        m_ajustes.tstURLSMS = p.tstURLSMS;
        m_ajustes.tstUsuarioSMS = p.tstUsuarioSMS;
        m_ajustes.tstSenhaSMS = p.tstSenhaSMS;
        // The retry window is taken from the e-mail setting; zero or less turns SMS retries off
        // (see RetentativaLigada).
        m_ajustes.tinRetentativaHoras = p.tinEmailRetentativaHoras;
        // The balance is cleared so a value from the previous provider or account is not shown
        // before the next query.
        m_saldo = QStringLiteral("-1");
    }
    // Called outside the lock; the timer work is queued to the object's thread.
    ProgramarSaldo(p.tboNotificarSms);
}

void TEnvioSms::ProgramarSaldo(bool ligado) {
    // The timer belongs to the main thread: a load on another thread switches it there.
    QMetaObject::invokeMethod(this, [this, ligado] {
        // start() restarts the countdown, so each load delays the next query by a full
        // kIntervaloSaldo.
        STLSaldoSms->setInterval(kIntervaloSaldo);
        if (ligado) {
            STLSaldoSms->start();
        } else {
            STLSaldoSms->stop();
        }
    });
}

void TEnvioSms::CarregarProvedoresSms() {
    // Same load-then-swap order as AplicarParametros: the file is read unlocked and only the swap
    // is guarded.
    QList<TProvedorSms> tabela = ProvedoresSms::CarregarProvedoresSms(m_pasta);
    std::scoped_lock trava(m_mutex);
    m_provedores = std::move(tabela);
}

QList<TProvedorSms> TEnvioSms::TeSmsProvedorLista() const {
    std::scoped_lock trava(m_mutex);
    return m_provedores;
}

TEnvioSms::TAjustesSms TEnvioSms::Ajustes() const {
    std::scoped_lock trava(m_mutex);
    return m_ajustes;
}

void TEnvioSms::DefinirTempoLimiteRequisicao(std::chrono::milliseconds limite) {
    std::scoped_lock trava(m_mutex);
    m_tempoLimite = limite;
}

// Each request gets a new client that carries the current time limit and the stop token. The limit
// is copied under the lock and the client is built outside it.
TClienteHttpSincrono TEnvioSms::Http() const {
    std::chrono::milliseconds limite;
    {
        std::scoped_lock trava(m_mutex);
        limite = m_tempoLimite;
    }
    return TClienteHttpSincrono(m_pasta, limite, m_parada);
}

bool TEnvioSms::SaldoProgramado() const {
    return STLSaldoSms->isActive();
}

int TEnvioSms::IntervaloSaldo() const {
    return STLSaldoSms->interval();
}

// --- sending --------------------------------------------------------------------------------

void TEnvioSms::RegistrarResultado(const QString& numero, const QString& texto) {
    m_log.GravarLog("Sms para Numero: " + numero + "-" + texto.trimmed());
}

// An alert SMS: a provider out of reach leaves it waiting for another attempt (when retries are on).
void TEnvioSms::EnviarSms(const QString& pstUrl, const QString& pstUsuario, const QString& pstSenha,
                          const QString& pstNumero, const QString& pstMensagem) {
    try {
        EnviarAgora(pstUrl, pstUsuario, pstSenha, pstNumero, pstMensagem);
    } catch (const TClienteHttpSincrono::FalhaRede& e) {
        // Without a queue or a retry window the network failure reaches the caller, as for
        // DirectCall and TWW.
        if (!RetentativaLigada()) {
            throw;
        }
        TEnvioPendente envio;
        // The id is the key of the stored row; EsquecerGravado later removes the row by this id.
        envio.id = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
        envio.tipo = TEnvioPendente::Tipo::Sms;
        envio.destinatario = pstNumero;
        envio.corpo = pstMensagem;
        envio.primeira = QDateTime::currentDateTime();
        // Reagendar raises falhas from 0 to 1 and computes the first pause from "primeira". Any
        // reason text that EnviarAgora returns, such as missing settings, is not raised here.
        Reagendar(envio, ManipuladorExcecao::MensagemDe(e));
    }
}

QString TEnvioSms::EnviarAgora(const QString& pstUrl, const QString& pstUsuario, const QString& pstSenha,
                               const QString& pstNumero, const QString& pstMensagem) {
    // The code is read fresh from the settings on each call, so a retry uses the provider
    // configured at that moment.
    return EnviarPeloProvedor(ProvedoresSms::CodigoProvedor(Ajustes().tstSmsCodProvedor), pstUrl, pstUsuario,
                              pstSenha, pstNumero, pstMensagem);
}

QString TEnvioSms::EnviarPeloProvedor(int codigo, const QString& pstUrl, const QString& pstUsuario,
                                      const QString& pstSenha, const QString& pstNumero,
                                      const QString& pstMensagem) {
    // Missing data is reported as a returned reason, not an exception, so it never reaches the
    // retry path.
    if (pstUsuario.isEmpty() || pstSenha.isEmpty() || pstNumero.isEmpty()) {
        m_log.GravarLog(QStringLiteral(
            "Erro no enviado sms: Usuário, senha ou número do telefone não configurado para envio de SMS!"));
        ++m_contadores.falhas;
        return QStringLiteral("usuário, senha ou número do telefone não informado");
    }
    // Logged before the provider is called, so this line does not mean the provider accepted the
    // message.
    m_log.GravarLog("Sms Enviado para: " + pstNumero + " Mensagem: " + pstMensagem);
    try {
        switch (codigo) {
            case 1:
                return EnviarDirectCall(pstUrl, pstUsuario, pstSenha, pstNumero, pstMensagem);
            case 2:
                // TWW returns no reason: its failures arrive only as exceptions from
                // PostarFormulario.
                EnviarTww(pstUrl, pstUsuario, pstSenha, pstNumero, pstMensagem);
                return {};
            case 3:
                return EnviarZenvia(pstUsuario, pstSenha, pstNumero, pstMensagem);
            default:
                return QStringLiteral("nenhum provedor de SMS escolhido");
        }
    } catch (...) {
        ++m_contadores.falhas;
        throw;
    }
}

QString TEnvioSms::EnviarDirectCall(const QString& url, const QString& usuario, const QString& senha,
                                    const QString& numero, const QString& mensagem) {
    const TClienteHttpSincrono http = Http();
    const TPostagemFormulario formulario(http);
    // DirectCall needs two requests: a token from request_token, then the send that carries that
    // token.
    const QString token = formulario.ObterTokenAcesso(url, usuario, senha);
    if (token.isEmpty()) {
        ++m_contadores.falhas;
        return QStringLiteral("o provedor não entregou o token de acesso (usuário ou senha recusados?)");
    }
    const QString resposta = formulario.PostarFormulario(url, QStringLiteral("sms/send"),
                                                         {{"access_token", token},
                                                          {"texto", mensagem},
                                                          {"tipo", "texto"},
                                                          {"origem", numero},
                                                          {"destino", numero},
                                                          {"format", "xml"}});
    // Counted as sent once the post returned successfully; a "msg" tag in the reply is only
    // logged.
    ++m_contadores.enviados;
    const QString v = UntControleVersao::ExtrairTag(resposta, QStringLiteral("msg"));
    if (!v.trimmed().isEmpty()) {
        RegistrarResultado(numero, v);
    }
    return {};
}

void TEnvioSms::EnviarTww(const QString& url, const QString& usuario, const QString& senha,
                          const QString& numero, const QString& mensagem) {
    const TClienteHttpSincrono http = Http();
    const QString resposta = TPostagemFormulario(http).PostarFormulario(url, QStringLiteral("EnviaSMS"),
                                                                        {{"NumUsu", usuario},
                                                                         {"Senha", senha},
                                                                         {"SeuNum", numero},
                                                                         {"Celular", numero},
                                                                         {"Mensagem", mensagem}});
    ++m_contadores.enviados;
    // The TWW reply is cleaned before the "string" tag is read; an empty tag logs nothing.
    const QString v =
        UntControleVersao::ExtrairTag(RespostaSms::LimparRespostaTww(resposta), QStringLiteral("string"));
    if (!v.trimmed().isEmpty()) {
        RegistrarResultado(numero, v);
    }
}

QString TEnvioSms::EnviarZenvia(const QString& usuario, const QString& senha, const QString& numero,
                                const QString& mensagem) {
    try {
        // The key is the base64 of "usuario:senha" in UTF-8; for example "a" and "b" give "YTpi".
        const QString chave = QString::fromLatin1((usuario + ':' + senha).toUtf8().toBase64());
        const auto provedor = ProvedoresSms::Procurar(TeSmsProvedorLista(), 3);
        const TClienteHttpSincrono http = Http();
        TZenviaSMS zenvia(
            chave, provedor ? provedor->dsUrlProvedor : QLatin1String(ProvedoresSms::kUrlZenvia), http);
        TSendSmsRequest& r = zenvia.Requisicao();
        // The "55" prefix is prepended to the number as given, so the number is expected without
        // that prefix.
        r.ffromSms = "55" + numero;
        r.ftoSms = "55" + numero;
        r.fschedule = QDateTime::currentDateTime();
        r.fmsg = mensagem.trimmed();
        r.fcallBackOptions = QStringLiteral("NONE");
        r.fid = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
        r.fagregateId = QStringLiteral("0");
        const bool enviado = zenvia.SendSMS();
        const TSendSmsResponse& a = zenvia.Resposta();
        const QString detalhe =
            "StatusCode: " + a.fStatusCode + " StatusDescription:" + a.fStatusDescription +
            " DetailCode: " + a.fDetailCode + " DetailDescription:" + a.fDetailDescription;
        // A refusal by the provider comes back as a reason with the provider's status and detail
        // codes and is never retried.
        if (!enviado) {
            ++m_contadores.falhas;
            return QStringLiteral("o provedor não aceitou a mensagem (") + detalhe.trimmed() + ')';
        }
        ++m_contadores.enviados;
        RegistrarResultado(numero, detalhe);
        return {};
    } catch (const TClienteHttpSincrono::FalhaRede& e) {
        RegistrarResultado(numero, ManipuladorExcecao::MensagemDe(e));
        // When retries are on the failure is rethrown so that EnviarSms queues the SMS; otherwise
        // it is counted here and returned as a reason.
        if (RetentativaLigada()) {
            throw;  // counted by the caller; the SMS waits for another attempt
        }
        ++m_contadores.falhas;
        return ManipuladorExcecao::MensagemDe(e);
    } catch (const std::exception& e) {
        ++m_contadores.falhas;
        RegistrarResultado(numero, ManipuladorExcecao::MensagemDe(e));
        return ManipuladorExcecao::MensagemDe(e);
    }
}

QString TEnvioSms::PrefixoDataHoraSegundos(const QDateTime& agora) const {
    const QString data = m_chaves.LerArquivoConfiguracaoStringBD(QStringLiteral("SHORTDATEFORMAT"));
    // Any value other than "12 H" selects the 24-hour pattern.
    const QString hora =
        m_chaves.LerArquivoConfiguracaoStringBD(QStringLiteral("HORAMINUTOPADRAO")) == QLatin1String("12 H")
            ? QStringLiteral("hh:nn am/pm")
            : QStringLiteral("hh:nn");
    // Seconds are formatted separately and appended after the hour pattern.
    return FormatoDataHora::Formatar(data, agora) + " - " + FormatoDataHora::Formatar(hora, agora) +
           FormatoDataHora::Formatar(QStringLiteral(":ss"), agora) + " - ";
}

// The test goes through the provider the operator chose in the dialog (the client sends its address),
// saved or not; without one, through the configured provider. Nothing sent always raises with the reason.
void TEnvioSms::EnviarSmsTeste(const QString& pstUrl, const QString& pstUsuario, const QString& pstSenha,
                               const QString& pstNumero, const QString& pstMensagem) {
    const QList<TProvedorSms> provedores = TeSmsProvedorLista();
    std::optional<TProvedorSms> provedor;
    // Only a non-blank address is matched, compared after trimming. If several rows share the
    // address, the last one wins.
    for (const TProvedorSms& p : provedores) {
        if (!pstUrl.trimmed().isEmpty() && p.dsUrlProvedor == pstUrl.trimmed()) {
            provedor = p;
        }
    }
    if (!provedor) {
        // When no row matched, the provider configured in the settings is used instead.
        provedor =
            ProvedoresSms::Procurar(provedores, ProvedoresSms::CodigoProvedor(Ajustes().tstSmsCodProvedor));
    }
    if (!provedor) {
        throw std::runtime_error("nenhum provedor de SMS tem o endereço " + pstUrl.left(200).toStdString() +
                                 " e nenhum está configurado");
    }
    // A blank address from the client falls back to the chosen row's own address.
    const QString url = pstUrl.trimmed().isEmpty() ? provedor->dsUrlProvedor : pstUrl;
    const QString motivo = EnviarPeloProvedor(provedor->CdProvedor, url, pstUsuario, pstSenha, pstNumero,
                                              PrefixoDataHoraSegundos() + pstMensagem);
    // Unlike EnviarSms, every returned reason is raised here, so the caller always learns why
    // nothing was sent.
    if (!motivo.isEmpty()) {
        throw std::runtime_error(motivo.toStdString());
    }
}

// --- balance --------------------------------------------------------------------------------

QString TEnvioSms::ConsultarSms(const QString& pstUrl, const QString& pstUsuario, const QString& pstSenha) {
    // The provider comes from the configured code, not from pstUrl. Any code other than "1" or "2"
    // leaves v empty, and the result is "-1".
    const QString codigo = Ajustes().tstSmsCodProvedor;
    const TClienteHttpSincrono http = Http();
    const TPostagemFormulario formulario(http);
    QString v;
    if (codigo == QLatin1String("1")) {
        const QString token = formulario.ObterTokenAcesso(pstUrl, pstUsuario, pstSenha);
        // An empty token skips the balance request, and the result is "-1".
        if (!token.isEmpty()) {
            const QString r = formulario.PostarFormulario(pstUrl, QStringLiteral("extrato/saldo"),
                                                          {{"access_token", token}, {"format", "xml"}});
            v = UntControleVersao::ExtrairTag(r, QStringLiteral("saldo")).trimmed();
        }
    } else if (codigo == QLatin1String("2")) {
        const QString r = formulario.PostarFormulario(pstUrl, QStringLiteral("VerCredito"),
                                                      {{"NumUsu", pstUsuario}, {"Senha", pstSenha}});
        v = UntControleVersao::ExtrairTag(RespostaSms::LimparRespostaTww(r), QStringLiteral("int")).trimmed();
    }
    // An empty tag gives "-1"; anything else goes through ConverterSaldo.
    return v.isEmpty() ? QStringLiteral("-1") : RespostaSms::ConverterSaldo(v);
}

QString TEnvioSms::AtualizarSaldoSms() {
    const TAjustesSms a = Ajustes();
    const auto provedor =
        ProvedoresSms::Procurar(TeSmsProvedorLista(), ProvedoresSms::CodigoProvedor(a.tstSmsCodProvedor));
    // A provider without a balance address, or no configured provider at all, gives "-1" without
    // any request.
    const QString url = provedor ? provedor->dsUrlConsultaSaldo : QString();
    if (url.isEmpty()) {
        return QStringLiteral("-1");
    }
    return ConsultarSms(url, a.tstUsuarioSMS, a.tstSenhaSMS);
}

void TEnvioSms::STLSaldoSmsTimer() {
    // exchange returns the previous value, so a tick that finds true leaves the running query
    // alone and does nothing.
    if (m_consultandoSaldo.exchange(true)) {
        return;  // the previous query is still running (a reload armed the timer again meanwhile)
    }
    // The timer stays stopped while the query runs; ConsultarSaldoNaThread queues the re-arm when
    // it ends.
    STLSaldoSms->stop();
    m_threadSaldo->start([this] { ConsultarSaldoNaThread(); });
}

void TEnvioSms::ConsultarSaldoNaThread() {
    // If the query throws, Proteger catches it and m_saldo keeps its last value, which after a
    // load is "-1".
    ManipuladorExcecao::Proteger([this] {
        const QString saldo = AtualizarSaldoSms();
        std::scoped_lock trava(m_mutex);
        m_saldo = saldo;
    });
    // Armed again on its own thread, also after a failed query, unless a load switched SMS off.
    QMetaObject::invokeMethod(this, [this] {
        // The flag is cleared on the main thread before the re-arm, so the next tick can start a
        // new query.
        m_consultandoSaldo = false;
        if (Ajustes().tboNotificarSms && !(m_parada && m_parada->Pedida())) {
            STLSaldoSms->start();
        }
    });
}

QString TEnvioSms::GetSaldoSms() const {
    std::scoped_lock trava(m_mutex);
    // While SMS notification is off, "-1" is returned whatever balance is stored.
    return m_ajustes.tboNotificarSms ? m_saldo : QStringLiteral("-1");
}

QString TEnvioSms::ConsultarSmsServicoWeb() const {
    return RespostaSms::SaldoParaExibir(GetSaldoSms());
}

// --- SMS waiting for another attempt ------------------------------------------------------------

bool TEnvioSms::RetentativaLigada() const {
    // Both are required: a queue to store rows and a retry window above zero hours.
    return m_filaBD && Ajustes().tinRetentativaHoras > 0;
}

void TEnvioSms::DefinirPausaTeste(std::chrono::milliseconds pausa) {
    std::scoped_lock trava(m_mutex);
    m_pausaTeste = pausa;
}

qsizetype TEnvioSms::SmsAguardando() const {
    std::scoped_lock trava(m_mutex);
    return static_cast<qsizetype>(m_espera.size());
}

// Any thread: one more failed attempt; the SMS waits (its row stored) or is given up.
void TEnvioSms::Reagendar(TEnvioPendente envio, const QString& erro) {
    const QDateTime agora = QDateTime::currentDateTime();
    ++envio.falhas;
    // When Proxima gives no time, the SMS is given up; "falhas" has already counted this attempt.
    const auto proxima =
        PlanoRetentativa::Proxima(envio.primeira, agora, envio.falhas, Ajustes().tinRetentativaHoras);
    if (!proxima) {
        m_log.GravarLog("SMS para " + envio.destinatario + " descartado após " +
                        QString::number(envio.falhas) + " tentativas desde " +
                        envio.primeira.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        EsquecerGravado(envio.id);
        return;
    }
    {
        std::scoped_lock trava(m_mutex);
        // The test pause replaces only the wait. The give-up decision above still comes from
        // Proxima.
        envio.proxima = m_pausaTeste ? agora.addMSecs(m_pausaTeste->count()) : *proxima;
    }
    try {
        // A storage error is only logged, and the SMS still waits in m_espera for this run.
        m_filaBD->Gravar(envio);
    } catch (const std::exception& e) {
        m_log.GravarLog("[ERRO na fila de envio]: SMS para " + envio.destinatario +
                        " aguarda só na memória: " + ManipuladorExcecao::MensagemDe(e));
    }
    m_log.GravarLog("SMS para " + envio.destinatario + " não enviado (" + erro + "), nova tentativa em " +
                    envio.proxima.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    {
        std::scoped_lock trava(m_mutex);
        m_espera.push_back(std::move(envio));
    }
    // Reagendar may run on a worker or on the retry thread, while the timer belongs to the main
    // thread, so arming is queued there.
    QMetaObject::invokeMethod(this, [this] { ManipuladorExcecao::Proteger([this] { ArmarRetentativa(); }); });
}

void TEnvioSms::EsquecerGravado(const QString& id) {
    if (!m_filaBD) {
        return;
    }
    try {
        m_filaBD->Remover(id);
    } catch (const std::exception& e) {
        m_log.GravarLog("[ERRO na fila de envio]: " + ManipuladorExcecao::MensagemDe(e));
    }
}

// Retry thread: the configured provider, address, user and password of this moment.
void TEnvioSms::Reenviar(const TEnvioPendente& envio) {
    const TAjustesSms a = Ajustes();
    m_log.GravarLog("Reenviando SMS para " + envio.destinatario + " (tentativa " +
                    QString::number(envio.falhas + 1) + ")");
    try {
        // The settings are read at this moment, so changes made since the first attempt apply.
        EnviarAgora(a.tstURLSMS, a.tstUsuarioSMS, a.tstSenhaSMS, envio.destinatario, envio.corpo);
        m_log.GravarLog("SMS enviado para " + envio.destinatario + " na tentativa " +
                        QString::number(envio.falhas + 1));
    } catch (const TClienteHttpSincrono::FalhaRede& e) {
        // Another network failure schedules the SMS again with one more failure; the stored row is
        // updated, not removed.
        Reagendar(envio, ManipuladorExcecao::MensagemDe(e));
        return;
    } catch (const std::exception& e) {
        // An error caused by the stop is neither logged as a refusal nor removed, so its stored
        // row waits for the next start.
        if (m_parada && m_parada->Pedida()) {
            return;  // abandoned by the stop: the row waits for the next start
        }
        m_log.GravarLog("SMS para " + envio.destinatario + " recusado pelo provedor (" +
                        ManipuladorExcecao::MensagemDe(e) + "), não será reenviado");
    }
    // Reached after acceptance or refusal: in both cases the stored row is no longer needed.
    EsquecerGravado(envio.id);
}

void TEnvioSms::CarregarPendentes() {
    if (!m_filaBD) {
        return;
    }
    QList<TEnvioPendente> envios;
    try {
        // A load error is logged and treated as an empty queue.
        envios = m_filaBD->Carregar(TEnvioPendente::Tipo::Sms);
    } catch (const std::exception& e) {
        m_log.GravarLog("[ERRO na fila de envio]: " + ManipuladorExcecao::MensagemDe(e));
    }
    if (envios.isEmpty()) {
        return;
    }
    {
        std::scoped_lock trava(m_mutex);
        // Appended to anything already waiting, then the timer is armed for the earliest one.
        m_espera.insert(m_espera.end(), envios.begin(), envios.end());
    }
    m_log.GravarLog(QString::number(envios.size()) + " SMS aguardando nova tentativa de envio");
    ArmarRetentativa();
}

// Main thread: the timer waits for the earliest SMS due (not while a retry batch runs: it re-arms after).
void TEnvioSms::ArmarRetentativa() {
    std::optional<QDateTime> primeira;
    {
        std::scoped_lock trava(m_mutex);
        for (const TEnvioPendente& e : m_espera) {
            if (!primeira || e.proxima < *primeira) {
                primeira = e.proxima;
            }
        }
    }
    // While a batch runs the timer stays off; the batch calls ArmarRetentativa again when it
    // finishes.
    if (!primeira || m_reenviando) {
        STLRetentativaSms->stop();
        return;
    }
    constexpr qint64 kEsperaMaximaMs = 3600000;
    // For example, a due time two hours ahead gives 7 200 000 ms, clamped to 3 600 000; the tick
    // finds nothing due and re-arms. An overdue SMS gives a negative value, clamped to 0, so the
    // timer fires at once.
    const qint64 espera =
        std::clamp<qint64>(QDateTime::currentDateTime().msecsTo(*primeira), 0, kEsperaMaximaMs);
    STLRetentativaSms->start(static_cast<int>(espera));
}

// Main thread: the SMS due go to the retry thread, one batch at a time.
void TEnvioSms::STLRetentativaSmsTimer() {
    if (m_reenviando || (m_parada && m_parada->Pedida())) {
        return;
    }
    const QDateTime agora = QDateTime::currentDateTime();
    std::vector<TEnvioPendente> devidos;
    {
        std::scoped_lock trava(m_mutex);
        // SMS not yet due move to the front and due ones to the back, each group keeping its
        // order. For example [due, future, due] becomes [future, due, due], and the two due SMS
        // are moved out.
        const auto fim = std::stable_partition(m_espera.begin(), m_espera.end(),
                                               [&](const TEnvioPendente& e) { return e.proxima > agora; });
        devidos.assign(std::make_move_iterator(fim), std::make_move_iterator(m_espera.end()));
        m_espera.erase(fim, m_espera.end());
    }
    if (devidos.empty()) {
        ArmarRetentativa();
        return;
    }
    m_reenviando = true;
    // The due SMS are moved into the task, so the list under the mutex is not touched while they
    // are sent.
    m_threadReenvio->start([this, devidos = std::move(devidos)] {
        for (const TEnvioPendente& e : devidos) {
            // Proteger keeps one SMS's exception from ending the batch.
            ManipuladorExcecao::Proteger([&] { Reenviar(e); });
        }
        // The flag is cleared before the re-arm is queued, so ArmarRetentativa is not stopped by
        // its own batch.
        m_reenviando = false;
        QMetaObject::invokeMethod(this,
                                  [this] { ManipuladorExcecao::Proteger([this] { ArmarRetentativa(); }); });
    });
}
