/*
 * Drives one SMTP client over a QSslSocket. Socket events are fed to the TDialogoSmtp dialogue,
 * which answers with actions (connect, write, start TLS, report a line, finish a request) that are
 * applied in order. A generation counter, bumped on every request and abort, stops applying a
 * batch once a signal handler has started something new. Each conversation gets a fresh socket and
 * a single-shot timer that bounds the whole conversation; failures from the socket, the TLS
 * set-up, a bad port or the timer all reach the dialogue through Falhou.
 */
#include "ClienteSmtpSsl.h"

#include <QHostInfo>
#include <QSslSocket>
#include <QTimer>

#include "ConfiguracaoTlsSmtp.h"
#include "ManipuladorExcecao.h"
#include "MensagemEmail.h"
#include "ModoSmtp.h"

namespace {

// The three SSL error kinds fold into the single TLS code, and any unlisted socket error becomes
// SocketOutro.
int CodigoSocket(QAbstractSocket::SocketError erro) {
    switch (erro) {
        case QAbstractSocket::ConnectionRefusedError:
            return ErroSmtp::SocketConexaoRecusada;
        case QAbstractSocket::RemoteHostClosedError:
            return ErroSmtp::SocketConexaoReiniciada;
        case QAbstractSocket::HostNotFoundError:
            return ErroSmtp::SocketHostNaoEncontrado;
        case QAbstractSocket::SocketTimeoutError:
            return ErroSmtp::SocketTempoEsgotado;
        case QAbstractSocket::NetworkError:
            return ErroSmtp::SocketRedeInacessivel;
        case QAbstractSocket::SocketAccessError:
            return ErroSmtp::SocketAcessoNegado;
        case QAbstractSocket::SslHandshakeFailedError:
        case QAbstractSocket::SslInternalError:
        case QAbstractSocket::SslInvalidUserDataError:
            return ErroSmtp::Tls;
        default:
            return ErroSmtp::SocketOutro;
    }
}

}  // namespace

TClienteSmtpSsl::TClienteSmtpSsl(int numero, QString pastaPrograma, QObject* parent)
    : QObject(parent), m_numero(numero), m_pasta(std::move(pastaPrograma)), m_limite(new QTimer(this)) {
    // Single-shot: the limit covers one whole conversation and is restarted only by
    // PrepararConversa.
    m_limite->setSingleShot(true);
    connect(m_limite, &QTimer::timeout, this,
            [this] { ManipuladorExcecao::Proteger([this] { AoTempoEsgotado(); }); });
    NovoSocket();
}

// Every conversation gets a socket of its own: nothing of a previous TLS session, buffer or error
// can leak into the next one.
void TClienteSmtpSsl::NovoSocket() {
    if (m_socket) {
        // Handlers are detached before abort so the old socket's disconnected or error signals
        // cannot fail the new conversation; deleteLater is used because this can run inside one of
        // that socket's own signal handlers.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
    }
    m_socket = new QSslSocket(this);
    using ManipuladorExcecao::Proteger;
    connect(m_socket, &QSslSocket::connected, this, [this] { Proteger([this] { AoConectar(); }); });
    connect(m_socket, &QSslSocket::encrypted, this, [this] { Proteger([this] { AoCifrar(); }); });
    connect(m_socket, &QSslSocket::readyRead, this, [this] { Proteger([this] { AoLer(); }); });
    connect(m_socket, &QSslSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError e) { Proteger([this, e] { AoErro(e); }); });
    connect(m_socket, &QSslSocket::disconnected, this, [this] { Proteger([this] { AoDesconectar(); }); });
    connect(m_socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& erros) {
        for (const QSslError& e : erros) {
            // Collected rather than ignored: the handshake then fails on its own, and AoErro turns
            // these strings into the error text while VerificacaoTlsFalhou reports them.
            m_errosTls << e.errorString();
        }
    });
}

TClienteSmtpSsl::~TClienteSmtpSsl() {
    m_socket->disconnect(this);
    m_socket->abort();
}

QString TClienteSmtpSsl::Assinatura() const {
    if (!m_dados.assinatura.isEmpty()) {
        return m_dados.assinatura;
    }
    const QString local = QHostInfo::localHostName();
    // The local host name is used only when it is non-empty and EnderecoSeguro accepts it;
    // otherwise "localhost".
    return MensagemEmail::EnderecoSeguro(local) && !local.isEmpty() ? local : QStringLiteral("localhost");
}

void TClienteSmtpSsl::PrepararConversa() {
    // value(0) yields an empty string when no recipient is set.
    TMailData mail{m_dados.hdrFrom, m_dados.rcptName.value(0), m_dados.hdrTo, m_dados.hdrSubject,
                   m_dados.mailMessage};
    TParametrosDialogoSmtp p;
    p.assinatura = Assinatura();
    p.metodoAuth = m_dados.metodoAuth;
    p.usuario = m_dados.usuario;
    p.senha = m_dados.senha;
    p.remetente = m_dados.hdrFrom.trimmed();
    p.destinatarios = m_dados.rcptName;
    // The message is assembled once per conversation, with the current time and a new message id
    // based on the trimmed sender.
    p.mensagem = MensagemEmail::Montar(mail, QDateTime::currentDateTime(),
                                       MensagemEmail::NovoIdMensagem(m_dados.hdrFrom.trimmed()));
    m_dialogo.Reiniciar();
    m_dialogo.DefinirParametros(std::move(p));
    // TLS errors, the socket code and the connected flag are cleared so the reports of this
    // conversation do not carry values from the last one.
    m_errosTls.clear();
    m_erroSocket = 0;
    m_tcpConectado = false;
    m_limite->start(m_tempoLimite);
}

void TClienteSmtpSsl::Executar(TRequisicaoSmtp requisicao) {
    // Bumped before anything else, so actions still being applied from an earlier request are
    // dropped as soon as control returns to them.
    ++m_geracao;
    if (requisicao == TRequisicaoSmtp::Open || requisicao == TRequisicaoSmtp::Connect) {
        PrepararConversa();
    }
    Processar(m_dialogo.Iniciar(requisicao));
}

void TClienteSmtpSsl::Abort() {
    ++m_geracao;
    m_limite->stop();
    m_dialogo.Reiniciar();
    m_socket->abort();
}

void TClienteSmtpSsl::Processar(const TDialogoSmtp::TAcoes& acoes) {
    const quint64 geracao = m_geracao;
    for (const TAcaoSmtp& a : acoes) {
        if (!Aplicar(a, geracao)) {
            return;  // a handler issued another request or aborted: these actions are stale
        }
    }
    if (m_dialogo.TemDadosPendentes()) {
        // Replies already buffered in the dialogue are handled at once with an empty chunk,
        // without waiting for another readyRead.
        Processar(m_dialogo.Recebido({}));
    }
}

bool TClienteSmtpSsl::Aplicar(const TAcaoSmtp& a, quint64 geracao) {
    switch (a.tipo) {
        case TAcaoSmtp::Tipo::Conectar:
            Conectar();
            break;
        case TAcaoSmtp::Tipo::Enviar:
            m_socket->write(a.dados);
            if (!a.transcricao.isEmpty()) {
                emit CommandSent(a.transcricao);
            }
            break;
        case TAcaoSmtp::Tipo::IniciarTls:
            m_socket->setPeerVerifyName(m_dados.nomeVerificacao);
            m_socket->startClientEncryption();
            break;
        case TAcaoSmtp::Tipo::LinhaRecebida:
            emit ResponseReceived(a.transcricao);
            break;
        case TAcaoSmtp::Tipo::Concluir:
            // After a successful request other than Quit the limit keeps running, since the
            // conversation continues.
            if (a.codigo != 0 || a.requisicao == TRequisicaoSmtp::Quit) {
                m_limite->stop();
            }
            emit RequestDone(a.requisicao, a.codigo);
            break;
    }
    // Emitting a signal can make a connected slot call Executar or Abort directly; the changed
    // generation then tells Processar to stop.
    return geracao == m_geracao;
}

void TClienteSmtpSsl::Conectar() {
    // A fresh socket per connection; the previous one is detached and discarded.
    NovoSocket();
    const auto porta = ModoSmtp::Porta(m_dados.porta);
    if (!porta) {
        // The port is checked here rather than when configured; the dialogue turns the failure
        // into its own actions, such as RequestDone with ErroSmtp::Porta.
        Processar(m_dialogo.Falhou(ErroSmtp::Porta, "Invalid SMTP port: " + m_dados.porta.simplified()));
        return;
    }
    if (m_dados.modoTls != TModoTlsSmtp::Nenhum) {
        QString erro;
        const QSslConfiguration c = TConfiguracaoTlsSmtp(m_pasta).Montar(erro);
        // A present but unusable CA, certificate or key file stops the connection before any
        // socket activity.
        if (!erro.isEmpty()) {
            Processar(m_dialogo.Falhou(ErroSmtp::Tls, erro));
            return;
        }
        m_socket->setSslConfiguration(c);
    }
    if (m_dados.modoTls == TModoTlsSmtp::Implicito) {
        // Implicit TLS encrypts from the start; other modes connect in plain text and may upgrade
        // later through an IniciarTls action.
        m_socket->connectToHostEncrypted(m_dados.host, *porta, m_dados.nomeVerificacao);
    } else {
        m_socket->connectToHost(m_dados.host, *porta);
    }
}

void TClienteSmtpSsl::AoConectar() {
    m_tcpConectado = true;
    emit SessionConnected(0);
    // With implicit TLS the dialogue learns of the connection only in AoCifrar, once the handshake
    // is done.
    if (m_dados.modoTls != TModoTlsSmtp::Implicito) {
        Processar(m_dialogo.Conectado(false));
    }
}

void TClienteSmtpSsl::AoCifrar() {
    // When the dialogue is already connected, encryption is a STARTTLS upgrade; otherwise this is
    // the first point of an implicit-TLS connection.
    Processar(m_dialogo.Conectada() ? m_dialogo.TlsEstabelecido() : m_dialogo.Conectado(true));
}

void TClienteSmtpSsl::AoLer() {
    Processar(m_dialogo.Recebido(m_socket->readAll()));
}

void TClienteSmtpSsl::AoErro(QAbstractSocket::SocketError erro) {
    const int codigo = CodigoSocket(erro);
    QString texto = m_socket->errorString();
    if (codigo == ErroSmtp::Tls) {
        texto =
            "TLS handshake failed: " + (m_errosTls.isEmpty() ? texto : m_errosTls.join(QStringLiteral("; ")));
    }
    m_erroSocket = codigo;
    // SessionConnected reports a failure only when TCP never connected; later errors show up
    // through the dialogue and SessionClosed.
    if (!m_tcpConectado) {
        emit SessionConnected(codigo);  // the connection attempt itself failed
    }
    Processar(m_dialogo.Falhou(codigo, texto));
}

void TClienteSmtpSsl::AoDesconectar() {
    // Reports the last socket error code, 0 when none was seen, before the dialogue is told the
    // server closed the link.
    emit SessionClosed(m_erroSocket);
    Processar(m_dialogo.Falhou(ErroSmtp::SocketConexaoReiniciada,
                               QStringLiteral("Connection closed by the server")));
}

void TClienteSmtpSsl::AoTempoEsgotado() {
    // The limit is shown in seconds, e.g. 120000 ms gives "120 s".
    const QString texto =
        QStringLiteral("SMTP conversation timed out after %1 s").arg(m_tempoLimite.count() / 1000.0);
    // Read before the failure is fed in, for the case where the dialogue returns no actions.
    const TRequisicaoSmtp atual = m_dialogo.RequisicaoAtual();
    const auto acoes = m_dialogo.Falhou(ErroSmtp::TempoEsgotado, texto);
    if (acoes.empty()) {
        // No request was running (the conversation was waiting): report on the last one.
        emit RequestDone(atual, ErroSmtp::TempoEsgotado);
        return;
    }
    Processar(acoes);
}
