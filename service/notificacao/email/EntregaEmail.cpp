/*
 * Delivers queued e-mails over SMTP through a fixed set of TClienteSmtpSsl clients, and keeps
 * mails that failed for a time for later attempts. Enfileirar and EnviarEmailTeste put items into
 * m_fila under m_mutex. IniciarEnvio resolves the server to an IPv4 address, then IniciarConversas
 * moves items into m_pool, where after each RequestDone RoteiroSmtp decides the next request. A
 * finished conversation is removed on a queued call: its transcript is logged, a test caller's
 * future is fulfilled, and Concluir forgets the mail, refuses it for good or moves it to m_espera
 * with a table row. A single-shot timer brings due mails and pending DNS retries back to the
 * queue.
 */
#include "EntregaEmail.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include <QHostAddress>
#include <QHostInfo>
#include <QTimer>
#include <QUuid>

#include "ConfiguracaoTlsSmtp.h"
#include "FilaEnvioBD.h"
#include "LinhaFilaEnvio.h"
#include "ManipuladorExcecao.h"
#include "MensagemEmail.h"
#include "ModoSmtp.h"
#include "PlanoRetentativa.h"
#include "RoteiroSmtp.h"
#include "UntConfigIni.h"

namespace {

// Separator of 51 '+' characters framing each conversation header in the transcript.
const QString kLinhaMais(51, QChar('+'));

// Socket-style numbers for the lookup failures, as the log has always shown them.
int CodigoDns(const QHostInfo& info) {
    // Every lookup error other than HostNotFound shares the second code.
    return info.error() == QHostInfo::HostNotFound ? 11001 : 11003;
}

// The longest wait of the retry timer: a far next attempt is looked at again after it.
constexpr qint64 kEsperaMaximaMs = 3600000;

QString Momento(const QDateTime& t) {
    return t.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString NovoId() {
    // Each mail gets a fresh upper-case braced UUID when it is queued.
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

// Why a test mail was not sent, as the operator reads it: what the failure code means, then the
// conversation's own error text.
QString MotivoTeste(int codigo, const QString& erro) {
    // A code that is not one of the listed client errors and falls in 400..599 is read as a server
    // refusal. For example, 550 with text "550 mailbox unavailable" gives the refusal cause
    // followed by ": 550 mailbox unavailable", while an empty text adds " (erro 550)" instead.
    QString causa;
    switch (codigo) {
        case ErroSmtp::SocketConexaoRecusada:
            causa = QStringLiteral("o servidor de e-mail recusou a conexão");
            break;
        case ErroSmtp::SocketTempoEsgotado:
        case ErroSmtp::TempoEsgotado:
            causa = QStringLiteral("o servidor de e-mail não respondeu a tempo");
            break;
        case ErroSmtp::SocketHostNaoEncontrado:
            causa = QStringLiteral("o servidor de e-mail não foi encontrado");
            break;
        case ErroSmtp::Tls:
            causa = QStringLiteral("falha na conexão segura (TLS) com o servidor de e-mail");
            break;
        case ErroSmtp::Porta:
            causa = QStringLiteral("a porta smtp não é um número de 1 a 65535");
            break;
        case ErroSmtp::Autenticacao:
            causa = QStringLiteral("o servidor de e-mail não oferece um modo de autenticação utilizável");
            break;
        default:
            causa = codigo >= 400 && codigo < 600
                        ? QStringLiteral("o servidor de e-mail recusou a mensagem")
                        : QStringLiteral("a conversa com o servidor de e-mail falhou");
            break;
    }
    return erro.trimmed().isEmpty() ? causa + QStringLiteral(" (erro %1)").arg(codigo)
                                    : causa + QStringLiteral(": ") + erro.trimmed();
}

}  // namespace

TEntregaEmail::TEntregaEmail(TConfigIni& log, QString pastaPrograma, QObject* parent, TFilaEnvioBD* fila)
    : QObject(parent),
      m_log(log),
      m_pasta(std::move(pastaPrograma)),
      m_filaBD(fila),
      STLRetentativa(new QTimer(this)) {
    // The timer fires once and is armed again by ArmarRetentativa for the earliest mail due.
    STLRetentativa->setSingleShot(true);
    connect(STLRetentativa, &QTimer::timeout, this,
            [this] { ManipuladorExcecao::Proteger([this] { STLRetentativaTimer(); }); });
    for (int i = 0; i < kQuantidadeClientes; ++i) {
        // Clients are numbered from 1 and wired once here; they are reused for every later
        // conversation.
        m_clientes[i] = new TClienteSmtpSsl(i + 1, m_pasta, this);
        m_clientes[i]->setObjectName(m_clientes[i]->Nome());
        LigarCliente(m_clientes[i]);
    }
}

// Queued mails are discarded unsent; those waiting for another attempt keep their rows.
TEntregaEmail::~TEntregaEmail() {
    // Stops the timer and disconnects the clients, so no late signal reaches this object. m_pool
    // is cleared without Concluir, so mails in running conversations are neither counted nor
    // retried.
    STLRetentativa->stop();
    m_pool.clear();
    for (TClienteSmtpSsl* c : m_clientes) {
        c->disconnect(this);
    }
}

void TEntregaEmail::LigarCliente(TClienteSmtpSsl* c) {
    using ManipuladorExcecao::Proteger;
    // Every client signal is written into the transcript of the conversation that owns the client;
    // a client with no conversation is ignored by RegistrarLinhaSessao.
    connect(c, &TClienteSmtpSsl::SessionConnected, this, [this, c](int erro) {
        Proteger(
            [&] { RegistrarLinhaSessao(c, ">SMTP session connected, error #" + QString::number(erro)); });
    });
    connect(c, &TClienteSmtpSsl::SessionClosed, this, [this, c](int erro) {
        Proteger([&] { RegistrarLinhaSessao(c, ">SMTP session closed, error #" + QString::number(erro)); });
    });
    connect(c, &TClienteSmtpSsl::ResponseReceived, this,
            [this, c](const QString& linha) { Proteger([&] { RegistrarLinhaSessao(c, '<' + linha); }); });
    connect(c, &TClienteSmtpSsl::CommandSent, this,
            [this, c](const QString& linha) { Proteger([&] { RegistrarLinhaSessao(c, '>' + linha); }); });
    connect(c, &TClienteSmtpSsl::RequestDone, this,
            [this, c](TRequisicaoSmtp r, int erro) { Proteger([&] { SslSmtpCliRequestDone(c, r, erro); }); });
}

// --- settings and counters ------------------------------------------------------------------

void TEntregaEmail::AplicarParametros(const TParametrosServico& p) {
    // m_ajustes is written under m_mutex, which every reader of it takes. A running conversation
    // keeps the copy it made when it started.
    std::scoped_lock trava(m_mutex);
    m_ajustes.tstSMTPSERVER = p.tstSMTPSERVER;
    m_ajustes.tstPORTASMTP = p.tstPORTASMTP;
    m_ajustes.tboAutServidorEmail = p.tboAutServidorEmail;
    m_ajustes.tstUsuarioEMAILPAD = p.tstUsuarioEMAILPAD;
    m_ajustes.tstSenhaEMAILPAD = p.tstSenhaEMAILPAD;
    m_ajustes.tinSSLMode = p.tinSSLMode;
    m_ajustes.tinTipoServidorEmail = p.tinTipoServidorEmail;
    m_ajustes.tinEmailRetentativaHoras = p.tinEmailRetentativaHoras;
}

void TEntregaEmail::ReiniciarContadores() {
    std::scoped_lock trava(m_mutex);
    // Zeroing m_contadorCompSmpt restarts the rotation at the first client.
    m_fCount = 0;
    m_contadorCompSmpt = 0;
}

TAjustesEmail TEntregaEmail::Ajustes() const {
    std::scoped_lock trava(m_mutex);
    return m_ajustes;
}

int TEntregaEmail::FCount() const {
    std::scoped_lock trava(m_mutex);
    return m_fCount;
}

int TEntregaEmail::FContadorCompSmpt() const {
    std::scoped_lock trava(m_mutex);
    return m_contadorCompSmpt;
}

qsizetype TEntregaEmail::TamanhoFila() const {
    std::scoped_lock trava(m_mutex);
    return static_cast<qsizetype>(m_fila.size());
}

qsizetype TEntregaEmail::MailsAguardando() const {
    std::scoped_lock trava(m_mutex);
    return static_cast<qsizetype>(m_espera.size());
}

bool TEntregaEmail::Ocioso() const {
    // Idle means no conversation, no lookup in flight and no queued mail; mails waiting in
    // m_espera do not count.
    return m_pool.empty() && m_buscasDns == 0 && TamanhoFila() == 0;
}

void TEntregaEmail::DefinirTempoLimiteConversa(std::chrono::milliseconds limite) {
    // Applies to every client, including one already in a conversation.
    for (TClienteSmtpSsl* c : m_clientes) {
        c->DefinirTempoLimite(limite);
    }
}

// --- queue and start ------------------------------------------------------------------------

void TEntregaEmail::Enfileirar(const TMailData& mail) {
    // The row and its id are built before the lock is taken, so only the push is guarded.
    TItemEmail item{LinhaFilaEnvio::DeMail(mail, NovoId())};
    std::scoped_lock trava(m_mutex);
    m_fila.push_back(std::move(item));
}

void TEntregaEmail::IniciarEnvioEmail() {
    {
        std::scoped_lock trava(m_mutex);
        // An empty queue starts nothing and leaves m_startedJob as it was.
        if (m_fila.empty()) {
            return;
        }
        m_startedJob = true;  // at once: the alert rules must see the job before the hop
    }
    // The start runs later on this object's thread through a queued call, so callers never touch
    // the clients directly.
    QMetaObject::invokeMethod(
        this, [this] { ManipuladorExcecao::Proteger([this] { IniciarEnvio(false); }); },
        Qt::QueuedConnection);
}

std::shared_future<QString> TEntregaEmail::EnviarEmailTeste(
    const QString& pstDe, const QString& pstPara, const QString& pstHost, const QString& pstPortaSmtp,
    const QString& pstAutEmail, const QString& pstSedUsuario, const QString& pstSenha,
    const QString& pstAutModoSSL, const QString& pinTipoServidor, const QString& pstMensagemEmail) {
    Q_UNUSED(pinTipoServidor);
    bool numero = false;
    // The TLS mode must parse as an integer or the call throws; an integer outside 0..2 is
    // accepted but keeps the previous mode.
    const int modo = pstAutModoSSL.trimmed().toInt(&numero);
    if (!numero) {
        throw std::runtime_error(("'" + pstAutModoSSL + "' is not a valid integer value").toStdString());
    }
    TMailData mail;
    mail.HdrFrom = pstDe;
    mail.RcptName = pstPara;
    mail.HdrTo = pstPara;
    mail.HdrSubject = QStringLiteral("Teste de envio de e-mail.");
    mail.MailMessage = QStringLiteral("Teste de envio de e-mail.");
    if (!pstMensagemEmail.trimmed().isEmpty()) {
        // An extra text is added after a CR.
        mail.MailMessage += '\r' + pstMensagemEmail.trimmed();
    }
    // The true marks a test item. It is never written to the table nor retried, and its promise is
    // fulfilled when its conversation ends or its server cannot be found.
    TItemEmail item{LinhaFilaEnvio::DeMail(mail, NovoId()), true};
    item.resultado = std::make_shared<std::promise<QString>>();
    std::shared_future<QString> resultado = item.resultado->get_future().share();
    {
        std::scoped_lock trava(m_mutex);
        // The test's server settings replace the stored ones, so they stay in force for later
        // deliveries until AplicarParametros runs again.
        m_ajustes.tstPORTASMTP = pstPortaSmtp;
        m_ajustes.tboAutServidorEmail = pstAutEmail == QStringLiteral("0");  // "0": the switch on "SIM"
        m_ajustes.tstUsuarioEMAILPAD = pstSedUsuario;
        m_ajustes.tstSenhaEMAILPAD = pstSenha;
        if (modo >= 0 && modo <= 2) {
            m_ajustes.tinSSLMode = modo;
        }
        m_ajustes.tstSMTPSERVER = pstHost;
        m_fila.push_back(std::move(item));
        m_startedJob = true;
    }
    QMetaObject::invokeMethod(
        this, [this] { ManipuladorExcecao::Proteger([this] { IniciarEnvio(true); }); }, Qt::QueuedConnection);
    return resultado;
}

void TEntregaEmail::IniciarEnvio(bool teste) {
    if (TamanhoFila() == 0) {
        // Drained meanwhile by a running batch: the flag must not stay up without a job.
        if (m_pool.empty() && m_buscasDns == 0) {
            m_startedJob = false;
        }
        return;
    }
    // Only one conversation at a time: IniciarConversas opens another only when m_pool is empty.
    m_maxConnections = 1;
    m_startedJob = true;
    // With retries on, the queued mails get their rows before any network work.
    if (!teste && Ajustes().tinEmailRetentativaHoras > 0) {
        GuardarFilaNaTabela(QDateTime::currentDateTime());
    }
    const QString servidor = Ajustes().tstSMTPSERVER;
    // A literal IPv4 address skips the lookup.
    if (const auto ip = ModoSmtp::EnderecoIpv4(servidor)) {
        m_hostIp = *ip;
        IniciarConversas();
        return;
    }
    m_log.GravarLog(teste ? QStringLiteral("Resolving host name...") : "Resolvendo host name..." + servidor);
    // m_buscasDns counts lookups in flight; Ocioso and the timer handler wait for it to drop back
    // to zero.
    ++m_buscasDns;
    QHostInfo::lookupHost(servidor.trimmed(), this, [this](const QHostInfo& info) {
        ManipuladorExcecao::Proteger([&] { WSocketDnsDnsLookupDone(info); });
    });
}

void TEntregaEmail::WSocketDnsDnsLookupDone(const QHostInfo& info) {
    --m_buscasDns;
    QString ipv4;
    // Only the first IPv4 address is used; a host with IPv6 addresses only fails with its own
    // code.
    for (const QHostAddress& a : info.addresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            ipv4 = a.toString();
            break;
        }
    }
    if (info.error() != QHostInfo::NoError || ipv4.isEmpty()) {
        const int codigo = info.error() != QHostInfo::NoError ? CodigoDns(info) : 11004;
        const QString texto = info.error() != QHostInfo::NoError
                                  ? info.errorString()
                                  : QStringLiteral("No IPv4 address for the host");
        // The job flags drop and the queued mails stay in m_fila. Test mails fail at once, and
        // with retries on a new lookup is scheduled.
        m_startedJob = false;
        m_startedJobMRem = false;
        m_log.GravarLog("DNS lookup failed. Error #" + QString::number(codigo) + " - " + texto);
        FalharTestesNaFila(QStringLiteral("o nome do servidor de e-mail não foi encontrado (erro %1 - %2)")
                               .arg(codigo)
                               .arg(texto));
        ProgramarNovaBusca();
        return;
    }
    m_hostIp = ipv4;
    // A successful lookup resets the growing pause used by ProgramarNovaBusca.
    m_buscasFalhas = 0;
    m_log.GravarLog("Host name: " + Ajustes().tstSMTPSERVER + " resolved to: " + m_hostIp);
    IniciarConversas();
}

void TEntregaEmail::IniciarConversas() {
    // With m_maxConnections at 1 this takes one item; the next one is taken when RemoverSessaoSmtp
    // calls this again.
    while (static_cast<int>(m_pool.size()) < m_maxConnections) {
        TItemEmail item;
        {
            std::scoped_lock trava(m_mutex);
            if (m_fila.empty()) {
                return;
            }
            // The item leaves the queue under the lock, and the session is set up outside it.
            item = std::move(m_fila.front());
            m_fila.pop_front();
        }
        IniciarSessaoSmtp(std::move(item));
    }
}

// --- one conversation -----------------------------------------------------------------------

void TEntregaEmail::PrepararCliente(TClienteSmtpSsl& c, const TMailData& mail, const TAjustesEmail& a) const {
    // Fields are cleared first because the client object is reused from one conversation to the
    // next.
    TDadosClienteSmtp& d = c.Dados();
    d.rcptName.clear();
    d.mailMessage.clear();
    d.hdrTo.clear();
    d.hdrSubject.clear();
    d.host = m_hostIp;
    // The connection goes to the resolved m_hostIp, while nomeVerificacao gets the configured
    // name, trimmed, or the IPv4 literal when one was configured.
    d.nomeVerificacao = ModoSmtp::EnderecoIpv4(a.tstSMTPSERVER).value_or(a.tstSMTPSERVER.trimmed());
    d.assinatura.clear();
    d.hdrFrom = mail.HdrFrom;
    d.metodoAuth = TMetodoAuthSmtp::Nenhum;
    d.porta = a.tstPORTASMTP;
    if (a.tboAutServidorEmail) {
        d.usuario = a.tstUsuarioEMAILPAD;
        d.senha = a.tstSenhaEMAILPAD;
        if (!d.usuario.trimmed().isEmpty()) {
            // tinTipoServidorEmail 1 lets the dialogue choose from the server's list, and any
            // other value forces LOGIN; a blank user name means no authentication even with the
            // switch on.
            d.metodoAuth = a.tinTipoServidorEmail == 1 ? TMetodoAuthSmtp::Automatico : TMetodoAuthSmtp::Login;
        }
        // A TLS mode outside 0..2 falls back to 0.
        d.modoTls = static_cast<TModoTlsSmtp>(a.tinSSLMode >= 0 && a.tinSSLMode <= 2 ? a.tinSSLMode : 0);
    }
    // Without authentication the client keeps the TLS mode of its previous conversation.
    d.rcptName = QStringList{MensagemEmail::EnderecoEnvelope(mail.RcptName)};
    d.hdrTo = mail.HdrTo;
    d.hdrSubject = mail.HdrSubject;
    d.mailMessage = mail.MailMessage;
}

void TEntregaEmail::IniciarSessaoSmtp(TItemEmail item) {
    const TAjustesEmail a = Ajustes();
    // primeira is set only on the first attempt, so every later retry measures its limit from it.
    if (!item.envio.primeira.isValid()) {
        item.envio.primeira = QDateTime::currentDateTime();
    }
    const TMailData mail = LinhaFilaEnvio::ParaMail(item.envio);
    int numeroConversa = 0;
    TClienteSmtpSsl* c = nullptr;
    {
        std::scoped_lock trava(m_mutex);
        // Round robin over the clients: with 3 clients, for example, the counter goes 1, 2, 3, 1
        // and selects index 0, 1, 2, 0.
        m_contadorCompSmpt = m_contadorCompSmpt % kQuantidadeClientes + 1;
        c = m_clientes[m_contadorCompSmpt - 1];
        // The conversation number goes back to 1 after reaching INT_MAX rather than overflowing.
        if (m_fCount == std::numeric_limits<int>::max()) {
            m_fCount = 0;
        }
        numeroConversa = ++m_fCount;
    }
    // m_ehloCount is passed to RoteiroSmtp::Proxima and starts from zero for each new
    // conversation.
    m_ehloCount = 0;
    PrepararCliente(*c, mail, a);
    // The conversation enters m_pool before the header lines are written, since
    // RegistrarLinhaSessao writes only for clients found there.
    m_pool.push_back(TConversa{c, TTranscricaoSmtp(c->Numero()), a.tinTipoServidorEmail, std::move(item)});
    RegistrarLinhaSessao(c, QString());
    RegistrarLinhaSessao(c, kLinhaMais);
    RegistrarLinhaSessao(c, QString(22, QChar(' ')) + QString::number(numeroConversa));
    RegistrarLinhaSessao(c, kLinhaMais);
    RegistrarLinhaSessao(c, "Host: " + c->Dados().host);
    RegistrarLinhaSessao(c, "EmailHdrFrom: " + c->Dados().hdrFrom);
    RegistrarLinhaSessao(c, "EmailHdrTo:" + c->Dados().hdrTo);
    RegistrarLinhaSessao(c, "Subject:" + c->Dados().hdrSubject);
    RegistrarLinhaSessao(c, kLinhaMais);
    // Without TLS, Open runs the greeting, HELO or EHLO and any AUTH in one request; with TLS only
    // Connect is issued, and RoteiroSmtp chooses what follows.
    c->Executar(c->Dados().modoTls == TModoTlsSmtp::Nenhum ? TRequisicaoSmtp::Open
                                                           : TRequisicaoSmtp::Connect);
}

TEntregaEmail::TConversa* TEntregaEmail::Conversa(TClienteSmtpSsl* c) {
    for (TConversa& conv : m_pool) {
        if (conv.cliente == c) {
            return &conv;
        }
    }
    return nullptr;
}

void TEntregaEmail::RegistrarLinhaSessao(TClienteSmtpSsl* c, const QString& texto) {
    if (TConversa* conv = Conversa(c)) {
        conv->transcricao.Registrar(texto);
    }
}

void TEntregaEmail::SslSmtpCliRequestDone(TClienteSmtpSsl* c, TRequisicaoSmtp requisicao, int erro) {
    TConversa* conv = Conversa(c);
    // RequestDone from a client whose conversation was already removed is ignored.
    if (!conv) {
        return;
    }
    if (erro != 0) {
        // Only the first error of a conversation is kept as its code and text; later errors only
        // reach the transcript.
        if (conv->codigo == 0) {
            conv->codigo = erro;
        }
        const QString texto = RoteiroSmtp::TextoErro(requisicao, erro, c->ErrorMessage());
        if (conv->erro.isEmpty()) {
            conv->erro = texto;
        }
        RegistrarLinhaSessao(c, texto);
        if (c->VerificacaoTlsFalhou() && !m_avisoCertificadoDado) {
            m_avisoCertificadoDado = true;  // once per process: the transcript tells every later one
            m_log.GravarLog(TConfiguracaoTlsSmtp::AvisoVerificacao(Ajustes().tstSMTPSERVER, m_pasta));
        }
        ++m_contadores.falhas;
        // The client is stopped at once, while the removal is queued rather than done inside the
        // client's own signal.
        c->Abort();
        PedirRemocao(c);
        return;
    }
    if (requisicao == TRequisicaoSmtp::Data || requisicao == TRequisicaoSmtp::Mail) {
        conv->aceito = true;  // whatever happens to QUIT, the mail must not go twice
    }
    TSituacaoRoteiro s;
    s.modoTls = c->Dados().modoTls;
    s.tipoServidor = conv->tipoServidor;
    s.metodoAuthDefinido = c->Dados().metodoAuth != TMetodoAuthSmtp::Nenhum;
    s.conexaoCifrada = c->ConexaoCifrada();
    // RoteiroSmtp picks the next request from the one just finished, the TLS mode, the server
    // type, whether AUTH is configured and whether the link is encrypted.
    const TDecisaoRoteiro d = RoteiroSmtp::Proxima(requisicao, s, m_ehloCount);
    switch (d.tipo) {
        case TDecisaoRoteiro::Tipo::Emitir:
            c->Executar(d.requisicao);
            break;
        case TDecisaoRoteiro::Tipo::Encerrar:
            ++m_contadores.enviados;  // QUIT comes only after the mail was accepted
            conv->aceito = true;
            PedirRemocao(c);
            break;
        case TDecisaoRoteiro::Tipo::Abortar:
            // An Abortar decision replaces any code set earlier.
            conv->codigo = ErroSmtp::Estado;
            conv->erro = QLatin1String(RoteiroSmtp::kRequisicaoDesconhecida);
            ++m_contadores.falhas;
            c->Abort();
            RegistrarLinhaSessao(c, conv->erro);
            PedirRemocao(c);
            break;
        case TDecisaoRoteiro::Tipo::Aguardar:
            break;
    }
}

// Request 1025: the conversation is removed after the client's handler has returned.
void TEntregaEmail::PedirRemocao(TClienteSmtpSsl* c) {
    QMetaObject::invokeMethod(
        this, [this, c] { ManipuladorExcecao::Proteger([this, c] { RemoverSessaoSmtp(c); }); },
        Qt::QueuedConnection);
}

void TEntregaEmail::RemoverSessaoSmtp(TClienteSmtpSsl* c) {
    for (auto it = m_pool.begin(); it != m_pool.end(); ++it) {
        if (it->cliente != c) {
            continue;
        }
        const QString texto = it->transcricao.Texto();
        TItemEmail item = std::move(it->item);
        // A conversation that ended without the mail accepted and without an error code was cut short.
        const int codigo = it->aceito ? 0 : (it->codigo != 0 ? it->codigo : ErroSmtp::Estado);
        // The test caller is answered first, with an empty text on success, before logging and
        // retry handling.
        InformarTeste(item, codigo == 0 ? QString() : MotivoTeste(codigo, it->erro));
        // The entry is erased before Abort, so any signal Abort emits finds no conversation to
        // write into.
        m_pool.erase(it);
        c->Abort();  // closes what QUIT left open; nothing more reaches the transcript
        // Logging and Concluir are guarded separately, so a failure in one skips neither the other
        // nor the restart below.
        try {
            m_log.GravarLogSemDataHora(texto);
        } catch (const std::exception& e) {
            ManipuladorExcecao::Registrar(ManipuladorExcecao::MensagemDe(e));
        }
        try {
            Concluir(std::move(item), codigo);
        } catch (const std::exception& e) {
            ManipuladorExcecao::Registrar(ManipuladorExcecao::MensagemDe(e));
        }
        break;
    }
    // The next queued mail starts even when c had no conversation, and the job flags follow
    // whether a conversation is still running.
    IniciarConversas();
    const bool ativo = !m_pool.empty();
    m_startedJob = ativo;
    m_startedJobMRem = ativo;
}

// --- mails waiting for another attempt --------------------------------------------------------

void TEntregaEmail::Concluir(TItemEmail item, int codigo) {
    const TEnvioPendente& e = item.envio;
    // Classificar sorts the final code into accepted, refused for good or temporary.
    switch (PlanoRetentativa::Classificar(codigo)) {
        case PlanoRetentativa::Resultado::Aceito:
            // A success is logged only after earlier failures; with falhas 2 the log reads "na
            // tentativa 3".
            if (e.falhas > 0) {
                m_log.GravarLog("E-mail enviado para " + e.destinatario + " na tentativa " +
                                QString::number(e.falhas + 1) + ": " + e.assunto);
            }
            EsquecerGravado(item);
            break;
        case PlanoRetentativa::Resultado::Definitiva:
            // A permanent refusal is logged for mails that had a row or would have had one; tests
            // and deliveries without retries stay quiet.
            if (item.gravado || (!item.teste && Ajustes().tinEmailRetentativaHoras > 0)) {
                m_log.GravarLog("E-mail para " + e.destinatario + " recusado pelo servidor (erro " +
                                QString::number(codigo) + "), não será reenviado: " + e.assunto);
            }
            EsquecerGravado(item);
            break;
        case PlanoRetentativa::Resultado::Temporaria:
            AgendarNovaTentativa(std::move(item), codigo);
            break;
    }
}

void TEntregaEmail::AgendarNovaTentativa(TItemEmail item, int codigo) {
    // Test mails are never retried; their caller already has the outcome.
    if (item.teste) {
        return;
    }
    TEnvioPendente& e = item.envio;
    const QDateTime agora = QDateTime::currentDateTime();
    ++e.falhas;
    const int horas = Ajustes().tinEmailRetentativaHoras;
    // Proxima gets the first attempt, the current time, the failure count and the configured
    // hours, and gives no time when the mail is to be given up.
    auto proxima = PlanoRetentativa::Proxima(e.primeira, agora, e.falhas, horas);
    if (!proxima) {
        if (horas > 0 || item.gravado) {
            m_log.GravarLog("E-mail para " + e.destinatario + " descartado após " +
                            QString::number(e.falhas) + " tentativas desde " + Momento(e.primeira) + ": " +
                            e.assunto);
        }
        EsquecerGravado(item);
        return;
    }
    // When m_pausaTeste is set, it replaces the planned time with a fixed pause.
    e.proxima = m_pausaTeste ? agora.addMSecs(m_pausaTeste->count()) : *proxima;
    // The row is written before the item moves into m_espera; a failed write still leaves the mail
    // waiting in memory.
    GravarLinha(item);
    m_log.GravarLog("E-mail para " + e.destinatario + " não enviado (erro " + QString::number(codigo) +
                    "), nova tentativa em " + Momento(e.proxima) + ": " + e.assunto);
    {
        std::scoped_lock trava(m_mutex);
        m_espera.push_back(std::move(item));
    }
    ArmarRetentativa();
}

void TEntregaEmail::InformarTeste(TItemEmail& item, const QString& motivo) {
    // The promise is fulfilled at most once; the reset makes later calls for the same item do
    // nothing.
    if (item.resultado) {
        item.resultado->set_value(motivo);
        item.resultado.reset();
    }
}

// A test mail does not wait for a later attempt: while its server cannot be found it fails at once.
void TEntregaEmail::FalharTestesNaFila(const QString& motivo) {
    // Test items are moved out under the lock and answered after it is released.
    std::vector<TItemEmail> testes;
    {
        std::scoped_lock trava(m_mutex);
        for (auto it = m_fila.begin(); it != m_fila.end();) {
            if (it->teste) {
                testes.push_back(std::move(*it));
                it = m_fila.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (TItemEmail& item : testes) {
        InformarTeste(item, motivo);
    }
}

void TEntregaEmail::EsquecerGravado(const TItemEmail& item) {
    // A mail with no row, or a delivery with no table, has nothing to remove; a failed removal is
    // only logged.
    if (!item.gravado || !m_filaBD) {
        return;
    }
    try {
        m_filaBD->Remover(item.envio.id);
    } catch (const std::exception& e) {
        m_log.GravarLog("[ERRO na fila de envio]: e-mail para " + item.envio.destinatario +
                        " não saiu da fila: " + ManipuladorExcecao::MensagemDe(e));
    }
}

// The server's name could not be looked up: the queued mails stay queued, as they always did, and with
// retries switched on delivery starts again after a pause that grows with every failed lookup. Their rows
// were written when delivery started; a mail queued without one gets it here.
void TEntregaEmail::ProgramarNovaBusca() {
    // Without retries nothing is scheduled, and the mails wait for the next start.
    if (Ajustes().tinEmailRetentativaHoras <= 0) {
        return;
    }
    ++m_buscasFalhas;
    const QDateTime agora = QDateTime::currentDateTime();
    // The pause grows with m_buscasFalhas, which only a successful lookup resets.
    m_novaBusca = m_pausaTeste ? agora.addMSecs(m_pausaTeste->count())
                               : agora.addSecs(PlanoRetentativa::PausaSegundos(m_buscasFalhas));
    // Queued mails without a row get one, with the time of the new lookup as their next attempt.
    GuardarFilaNaTabela(*m_novaBusca);
    ArmarRetentativa();
}

// Writes a row for each queued alert mail that has none yet, before its first conversation: a stop or a
// crash while the server is being looked up or talked to then loses nothing (at worst a mail the server
// took just before the stop goes out once more). The row goes when the mail is accepted, refused for good
// or given up, like the row of a mail that failed its conversation.
void TEntregaEmail::GuardarFilaNaTabela(const QDateTime& proxima) {
    if (!m_filaBD) {
        return;
    }
    const QDateTime agora = QDateTime::currentDateTime();
    // The lock is held across the database writes so the queue cannot change meanwhile;
    // GravarLinha handles each write failure item by item.
    std::scoped_lock trava(m_mutex);
    for (TItemEmail& item : m_fila) {
        if (item.teste || item.gravado) {
            continue;
        }
        TEnvioPendente& e = item.envio;
        if (!e.primeira.isValid()) {
            e.primeira = agora;
        }
        e.proxima = proxima;
        GravarLinha(item);
    }
}

// The mail's row written or brought up to date; a database that refuses it leaves the mail waiting in
// memory only, and says so.
void TEntregaEmail::GravarLinha(TItemEmail& item) {
    if (!m_filaBD) {
        return;
    }
    try {
        m_filaBD->Gravar(item.envio);
        // gravado is set only after a successful write, so EsquecerGravado later removes only rows
        // that were written.
        item.gravado = true;
    } catch (const std::exception& erro) {
        m_log.GravarLog("[ERRO na fila de envio]: e-mail para " + item.envio.destinatario +
                        " aguarda só na memória: " + ManipuladorExcecao::MensagemDe(erro));
    }
}

void TEntregaEmail::CarregarPendentes() {
    if (!m_filaBD) {
        return;
    }
    QList<TEnvioPendente> envios;
    // A failed load is logged and leaves nothing to restore.
    try {
        envios = m_filaBD->Carregar(TEnvioPendente::Tipo::Email);
    } catch (const std::exception& e) {
        m_log.GravarLog("[ERRO na fila de envio]: " + ManipuladorExcecao::MensagemDe(e));
    }
    if (envios.isEmpty()) {
        return;
    }
    {
        std::scoped_lock trava(m_mutex);
        for (const TEnvioPendente& e : envios) {
            // Restored items are not tests and are marked as having a row; they wait in m_espera
            // until their proxima time.
            m_espera.push_back(TItemEmail{e, false, true});
        }
    }
    m_log.GravarLog(QString::number(envios.size()) + " e-mail(s) aguardando nova tentativa de envio");
    ArmarRetentativa();
}

// Main thread: the timer waits for the earliest mail due.
void TEntregaEmail::ArmarRetentativa() {
    // m_novaBusca takes part so that the timer also fires for a scheduled DNS retry.
    std::optional<QDateTime> primeira = m_novaBusca;
    {
        std::scoped_lock trava(m_mutex);
        for (const TItemEmail& item : m_espera) {
            if (!primeira || item.envio.proxima < *primeira) {
                primeira = item.envio.proxima;
            }
        }
    }
    if (!primeira) {
        STLRetentativa->stop();
        return;
    }
    // An overdue time clamps to 0 and fires at once, while a far time clamps to kEsperaMaximaMs
    // and the timer re-arms after firing with nothing due. A mail due in 2.5 hours fires the timer
    // after one hour, again after another hour, then after the last 30 minutes.
    const qint64 espera =
        std::clamp<qint64>(QDateTime::currentDateTime().msecsTo(*primeira), 0, kEsperaMaximaMs);
    STLRetentativa->start(static_cast<int>(espera));
}

// The mails due go to the end of the queue; a running job takes them when its conversation ends.
void TEntregaEmail::STLRetentativaTimer() {
    const QDateTime agora = QDateTime::currentDateTime();
    std::vector<TItemEmail> devidos;
    {
        std::scoped_lock trava(m_mutex);
        for (auto it = m_espera.begin(); it != m_espera.end();) {
            if (it->envio.proxima <= agora) {
                devidos.push_back(std::move(*it));
                it = m_espera.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (TItemEmail& item : devidos) {
        m_log.GravarLog("Reenviando e-mail para " + item.envio.destinatario + " (tentativa " +
                        QString::number(item.envio.falhas + 1) + "): " + item.envio.assunto);
        // Each push takes the lock on its own, so the log write above runs outside it.
        std::scoped_lock trava(m_mutex);
        m_fila.push_back(std::move(item));
    }
    // A due DNS retry is used up here, so it leads to only one new start.
    const bool buscar = m_novaBusca && *m_novaBusca <= agora;
    if (buscar) {
        m_novaBusca.reset();
    }
    ArmarRetentativa();
    // A start happens only when no conversation or lookup is running; otherwise IniciarConversas
    // picks the queued mails up when the running conversation is removed.
    if ((!devidos.empty() || buscar) && m_pool.empty() && m_buscasDns == 0) {
        IniciarEnvio(false);
    }
}
