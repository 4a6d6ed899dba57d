#include "ConexaoRemota.h"

#include <QSslSocket>
#include <QTimer>

#include "DespachanteMetodos.h"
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

void TConexaoRemota::Iniciar() {
    ManipuladorExcecao::Proteger([this] {
        m_socket = new QSslSocket(this);
        m_ocioso = new QTimer(this);
        m_ocioso->setSingleShot(true);
        connect(m_ocioso, &QTimer::timeout, this,
                [this] { ManipuladorExcecao::Proteger([this] { AoOcioso(); }); });
        connect(m_socket, &QAbstractSocket::disconnected, this, &TConexaoRemota::Terminar);
        connect(m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError erro) {
            if (erro != QAbstractSocket::RemoteHostClosedError && !m_sessao) {
                Log("Interface remota " + m_endereco + ": falha TLS: " + m_socket->errorString());
            }
            if (m_socket->state() == QAbstractSocket::UnconnectedState) {
                Terminar();
            }
        });
        if (!m_socket->setSocketDescriptor(m_descritor)) {
            Log("Interface remota: conexão perdida ao aceitar: " + m_socket->errorString());
            Terminar();
            return;
        }
        m_endereco = Simples(m_socket->peerAddress()).toString();
        Log("Connect " + m_endereco);
        m_socket->setSslConfiguration(m_contexto.ssl);
        connect(m_socket, &QSslSocket::encrypted, this,
                [this] { ManipuladorExcecao::Proteger([this] { AoCriptografar(); }); });
        connect(m_socket, &QIODevice::readyRead, this,
                [this] { ManipuladorExcecao::Proteger([this] { AoLer(); }); });
        m_ocioso->start(m_contexto.configuracao.limiteOciosoInicial);
        m_socket->startServerEncryption();
    });
}

void TConexaoRemota::AoCriptografar() {
    const TConfiguracaoRemota& cfg = m_contexto.configuracao;
    m_despachante =
        std::make_unique<TDespachanteMetodos>(*m_contexto.vinculo, *m_contexto.log, cfg.tempos, m_endereco);
    TParametrosSessao p{cfg.chaveAcesso, m_contexto.impressao, Simples(m_socket->peerAddress()),
                        cfg.versao.isEmpty() ? UntControleVersao::VersaoArquivo() : cfg.versao,
                        cfg.tamanhoMaximoResultado};
    m_sessao = std::make_unique<TSessaoRemota>(std::move(p), *m_despachante, *m_contexto.log);
    const TSaidaSessao saida = m_sessao->Abrir();
    m_leitor.DefinirLimite(m_sessao->LimiteLinha());
    Enviar(saida.dados, saida.fechar);
}

void TConexaoRemota::AoLer() {
    if (!m_sessao || m_sessao->Encerrada()) {
        m_socket->readAll();  // nothing more is read from a closing connection
        return;
    }
    m_leitor.Acrescentar(m_socket->readAll());
    QByteArray linha;
    for (;;) {
        const TLeitorLinhas::Estado estado = m_leitor.Proxima(&linha);
        if (estado == TLeitorLinhas::Estado::Incompleta) {
            return;
        }
        const TSaidaSessao saida =
            estado == TLeitorLinhas::Estado::Linha ? m_sessao->Receber(linha) : m_sessao->LinhaLongaDemais();
        m_leitor.DefinirLimite(m_sessao->LimiteLinha());  // raised once the peer is authenticated
        if (m_primeiraChamada && m_sessao->Autenticado() && !saida.fechar) {
            m_primeiraChamada = false;
        }
        m_ocioso->start(m_primeiraChamada ? m_contexto.configuracao.limiteOciosoInicial
                                          : m_contexto.configuracao.limiteOcioso);
        Enviar(saida.dados, saida.fechar);
        if (saida.fechar || m_socket->state() != QAbstractSocket::ConnectedState) {
            return;
        }
    }
}

void TConexaoRemota::AoOcioso() {
    Log("Interface remota " + m_endereco + QStringLiteral(": conexão ociosa encerrada"));
    m_socket->abort();
    Terminar();
}

void TConexaoRemota::Enviar(const QByteArray& dados, bool fechar) {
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
                m_socket->flush();
            }
            m_socket->abort();
        }
        Terminar();
    });
}

void TConexaoRemota::Terminar() {
    if (!m_terminada) {
        m_terminada = true;
        if (m_ocioso) {
            m_ocioso->stop();
        }
        emit Terminada();
    }
}
