/*
 * Drives one client connection on its thread. Iniciar builds the TLS socket from the accepted
 * descriptor and starts the server handshake. Once the link is encrypted, AoCriptografar creates
 * the method dispatcher and the session and sends the greeting. AoLer then cuts incoming bytes
 * into lines, feeds each one to the session and sends each answer. The single-shot timer m_ocioso
 * bounds first the handshake and proof, then idleness, and AoOcioso closes the connection when it
 * fires. Every way out ends in Terminar.
 */
#include "ConexaoRemota.h"

#include <QSslSocket>
#include <QTimer>

#include "DespachanteMetodos.h"
#include "LogResumido.h"
#include "ManipuladorExcecao.h"
#include "SessaoRemota.h"
#include "UntConfigIni.h"
#include "UntControleVersao.h"

namespace {

// A dual-stack listener reports IPv4 peers as "::ffff:a.b.c.d"; the log and the rules use a.b.c.d.
QHostAddress Simples(const QHostAddress& endereco) {
    bool ipv4 = false;
    const quint32 v4 = endereco.toIPv4Address(&ipv4);
    return ipv4 ? QHostAddress(v4) : endereco;
}

}  // namespace

TConexaoRemota::TConexaoRemota(qintptr descritor, const TContextoConexao& contexto)
    : m_descritor(descritor), m_contexto(contexto) {}

TConexaoRemota::~TConexaoRemota() = default;

void TConexaoRemota::Log(const QString& linha) noexcept {
    try {
        m_contexto.log->GravarLog(linha);
    } catch (...) {
        // The log itself failed: there is nowhere left to report it, and the caller must go on.
    }
}

void TConexaoRemota::LogRepetivel(const QString& tipo, const QString& linha, const QString& resumo) noexcept {
    try {
        if (m_contexto.resumo) {
            // The summary key joins kind and address, so each peer's repetitions of each kind are
            // summarised separately. Without a summary object the line is written every time.
            m_contexto.resumo->Gravar(tipo + ' ' + m_endereco, linha, resumo);
        } else {
            Log(linha);
        }
    } catch (...) {
        // As for Log: nothing may stop the connection's own work.
    }
}

void TConexaoRemota::AvisarAutenticacao() {
    // AoLer calls this after every authenticated line; the flag makes sure Autenticada is emitted
    // only once.
    if (!m_autenticada && m_sessao && m_sessao->Autenticado()) {
        m_autenticada = true;
        emit Autenticada();
    }
}

void TConexaoRemota::Iniciar() {
    ManipuladorExcecao::Proteger([this] {
        // Socket and timer are made here as children, on the thread the connection lives on from
        // Iniciar onwards.
        m_socket = new QSslSocket(this);
        m_ocioso = new QTimer(this);
        m_ocioso->setSingleShot(true);
        connect(m_ocioso, &QTimer::timeout, this,
                [this] { ManipuladorExcecao::Proteger([this] { AoOcioso(); }); });
        connect(m_socket, &QAbstractSocket::disconnected, this, &TConexaoRemota::Terminar);
        connect(m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError erro) {
            // Failures after a session exists, and the peer's plain close, are not logged as TLS
            // failures.
            if (erro != QAbstractSocket::RemoteHostClosedError && !m_sessao) {
                LogRepetivel(QStringLiteral("tls"),
                             "Interface remota " + m_endereco + ": falha TLS: " + m_socket->errorString(),
                             "Interface remota " + m_endereco + ": mais %1 falha(s) TLS no último minuto");
            }
            // Only an error that left the socket unconnected ends the connection.
            if (m_socket->state() == QAbstractSocket::UnconnectedState) {
                Terminar();
            }
        });
        // On failure Terminar still runs, so the owner is told through Terminada.
        if (!m_socket->setSocketDescriptor(m_descritor)) {
            Log("Interface remota: conexão perdida ao aceitar: " + m_socket->errorString());
            Terminar();
            return;
        }
        m_endereco = Simples(m_socket->peerAddress()).toString();
        LogRepetivel(QStringLiteral("connect"), "Connect " + m_endereco,
                     "Connect " + m_endereco + ": mais %1 conexão(ões) no último minuto");
        // The TLS configuration must be set before startServerEncryption, which starts the
        // handshake with it.
        m_socket->setSslConfiguration(m_contexto.ssl);
        connect(m_socket, &QSslSocket::encrypted, this,
                [this] { ManipuladorExcecao::Proteger([this] { AoCriptografar(); }); });
        connect(m_socket, &QIODevice::readyRead, this,
                [this] { ManipuladorExcecao::Proteger([this] { AoLer(); }); });
        // The TLS handshake and the proof get a short time of their own.
        m_ocioso->start(m_contexto.configuracao.limiteAutenticacao);
        m_socket->startServerEncryption();
    });
}

void TConexaoRemota::AoCriptografar() {
    const TConfiguracaoRemota& cfg = m_contexto.configuracao;
    m_despachante =
        std::make_unique<TDespachanteMetodos>(*m_contexto.vinculo, *m_contexto.log, cfg.tempos, m_endereco);
    // When no version is configured, the greeting carries the program file's version.
    TParametrosSessao p{cfg.chaveAcesso, m_contexto.impressao, Simples(m_socket->peerAddress()),
                        cfg.versao.isEmpty() ? UntControleVersao::VersaoArquivo() : cfg.versao,
                        cfg.tamanhoMaximoResultado};
    p.tentativas = m_contexto.tentativas;
    p.resumo = m_contexto.resumo;
    m_sessao = std::make_unique<TSessaoRemota>(std::move(p), *m_despachante, *m_contexto.log);
    // Abrir gives the greeting. If the session is already authenticated at this point, the longer
    // limit for the first call replaces the handshake limit.
    const TSaidaSessao saida = m_sessao->Abrir();
    // The line limit comes from the session and is set before any line is read.
    m_leitor.DefinirLimite(m_sessao->LimiteLinha());
    if (m_sessao->Autenticado()) {
        AvisarAutenticacao();
        m_ocioso->start(cfg.limiteOciosoInicial);
    }
    Enviar(saida.dados, saida.fechar);
}

void TConexaoRemota::AoLer() {
    if (!m_sessao || m_sessao->Encerrada()) {
        // Incoming bytes are still read off and discarded, so they do not pile up in the socket's
        // buffer.
        m_socket->readAll();  // nothing more is read from a closing connection
        return;
    }
    m_leitor.Acrescentar(m_socket->readAll());
    QByteArray linha;
    for (;;) {
        // One read can hold several lines. The loop serves them all and stops when only a partial
        // line remains.
        const TLeitorLinhas::Estado estado = m_leitor.Proxima(&linha);
        if (estado == TLeitorLinhas::Estado::Incompleta) {
            return;
        }
        // A line over the limit is not passed on; the session answers it through LinhaLongaDemais
        // instead.
        const TSaidaSessao saida =
            estado == TLeitorLinhas::Estado::Linha ? m_sessao->Receber(linha) : m_sessao->LinhaLongaDemais();
        m_leitor.DefinirLimite(m_sessao->LimiteLinha());  // raised once the peer is authenticated
        if (m_sessao->Autenticado() && !saida.fechar) {
            AvisarAutenticacao();
            // Before the proof the handshake's own limit keeps running: lines do not extend it.
            m_ocioso->start(m_contexto.configuracao.limiteOcioso);
        }
        Enviar(saida.dados, saida.fechar);
        // Stops after a closing answer or a dropped socket, leaving any further buffered lines
        // unread.
        if (saida.fechar || m_socket->state() != QAbstractSocket::ConnectedState) {
            return;
        }
    }
}

void TConexaoRemota::AoOcioso() {
    if (m_sessao && m_sessao->Autenticado()) {
        Log("Interface remota " + m_endereco + QStringLiteral(": conexão ociosa encerrada"));
    } else {
        LogRepetivel(
            QStringLiteral("ociosa"),
            "Interface remota " + m_endereco +
                QStringLiteral(": conexão ociosa encerrada (TLS e autenticação não concluídos em %1 s)")
                    .arg(m_contexto.configuracao.limiteAutenticacao.count() / 1000.0),
            "Interface remota " + m_endereco +
                ": mais %1 conexão(ões) sem autenticação encerrada(s) por ociosidade no último minuto");
    }
    // abort drops unsent data at once, unlike the orderly close in Fechar.
    m_socket->abort();
    Terminar();
}

void TConexaoRemota::Despejar() {
    ManipuladorExcecao::Proteger([this] {
        // Authenticated connections keep their place, and a connection that has already ended has
        // nothing to close.
        if (m_terminada || m_autenticada) {
            return;
        }
        LogRepetivel(QStringLiteral("despejada"),
                     "Interface remota " + m_endereco +
                         ": conexão sem autenticação encerrada para dar lugar a outra (limite de conexões)",
                     "Interface remota " + m_endereco +
                         ": mais %1 conexão(ões) sem autenticação encerrada(s) no último minuto (limite de "
                         "conexões)");
        // m_socket is null when Despejar arrives before Iniciar has made it.
        if (m_socket) {
            m_socket->abort();
        }
        Terminar();
    });
}

void TConexaoRemota::Enviar(const QByteArray& dados, bool fechar) {
    // Nothing is written to a socket that is no longer connected, but "fechar" still closes it.
    if (!dados.isEmpty() && m_socket->state() == QAbstractSocket::ConnectedState) {
        m_socket->write(dados);
    }
    if (fechar) {
        Fechar();
    }
}

void TConexaoRemota::Fechar() {
    // disconnectFromHost sends what is still buffered first; a peer that never reads is cut off.
    m_socket->disconnectFromHost();
    // A socket still open here has data pending. Five seconds later it is aborted if it has not
    // gone, and Terminar runs either way.
    if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        QTimer::singleShot(5000, this, [this] {
            if (m_socket->state() != QAbstractSocket::UnconnectedState) {
                m_socket->abort();
            }
            Terminar();
        });
    } else {
        Terminar();
    }
}

// At a stop: an answer still in the socket's buffers (a call that ended after the stop was asked for)
// goes out first, without waiting for the peer; then the connection is cut.
void TConexaoRemota::Encerrar() {
    ManipuladorExcecao::Proteger([this] {
        if (m_socket) {
            if (m_socket->state() == QAbstractSocket::ConnectedState) {
                // flush writes what it can without waiting, so the abort right after loses only
                // what the system would not take at once.
                m_socket->flush();
            }
            m_socket->abort();
        }
        Terminar();
    });
}

void TConexaoRemota::Terminar() {
    // Terminar can be reached from the disconnect signal, errors, the close timer and explicit
    // stops. The flag makes it idempotent, so Terminada goes out only once and the timer is
    // stopped only once.
    if (!m_terminada) {
        m_terminada = true;
        if (m_ocioso) {
            m_ocioso->stop();
        }
        emit Terminada();
    }
}
