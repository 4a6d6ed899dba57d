/*
 * Accepts connections for the web server. Each descriptor becomes a plain or TLS socket, and
 * TControleConexoes admits or refuses it by peer address. An admitted socket gets a TConexaoWeb
 * before it is queued for the HTTP server. m_sockets maps each admitted id to its socket so an
 * eviction can find it, and the socket's destruction releases the id in both places.
 */
#include "EscutaWeb.h"

#include <QSslSocket>
#include <QTcpSocket>

#include "LogResumido.h"

namespace {

TLimitesConexoes LimitesConexoes(const TLimitesWeb& l) {
    return TLimitesConexoes{l.conexoes, l.conexoesPorEndereco, l.conexoes, 0};
}

}  // namespace

TEscutaWeb::TEscutaWeb(const TLimitesWeb& limites, const std::atomic<bool>& bloqueio,
                       TConexaoWeb::Atendente atender, TLogResumido& resumo, QObject* parent)
    : QTcpServer(parent),
      m_limites(limites),
      m_bloqueio(bloqueio),
      m_atender(std::move(atender)),
      m_resumo(resumo),
      m_controle(LimitesConexoes(limites)) {
    setListenBacklogSize(limites.backlog);
}

QTcpSocket* TEscutaWeb::NovoSocket(qintptr descritor) {
    // The TLS provider is asked for each connection, so a configuration change applies to the next
    // socket. No provider, or no configuration from it, means plain HTTP.
    const std::optional<QSslConfiguration> tls = m_tls ? m_tls() : std::nullopt;
    if (!tls) {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descritor)) {
            delete socket;
            return nullptr;
        }
        return socket;
    }
    // The request is read once the handshake is done; a client that does not finish it is closed by
    // its connection's idle limit like any silent one.
    auto* socket = new QSslSocket(this);
    socket->setSslConfiguration(*tls);
    if (!socket->setSocketDescriptor(descritor)) {
        delete socket;
        return nullptr;
    }
    socket->startServerEncryption();
    return socket;
}

void TEscutaWeb::incomingConnection(qintptr descritor) {
    QTcpSocket* socket = NovoSocket(descritor);
    if (!socket) {
        return;
    }
    const QString endereco = socket->peerAddress().toString();
    const TControleConexoes::TDecisao decisao = m_controle.Chegar(endereco);
    if (!decisao.aceita) {
        // The first argument groups the refusals by address, and the third text carries %1 for a
        // count of further refusals.
        m_resumo.Gravar("recusada " + endereco,
                        "Servidor Web: conexão de " + endereco + " recusada: limite de conexões atingido",
                        "Servidor Web: mais %1 conexão(ões) de " + endereco +
                            " recusada(s) no último minuto: limite de conexões atingido");
        socket->abort();
        socket->deleteLater();
        return;
    }
    // Admission may come at the cost of an older connection, whose id the decision names.
    if (decisao.despejar) {
        Despejar(*decisao.despejar, endereco);
    }
    const TControleConexoes::Id id = decisao.id;
    m_sockets.emplace(id, socket);
    // Releasing the slot when the socket is destroyed keeps the counts in step however the socket
    // ends.
    connect(socket, &QObject::destroyed, this, [this, id] {
        m_controle.Sair(id);
        m_sockets.erase(id);
    });
    auto* conexao = new TConexaoWeb(socket, m_limites, m_bloqueio, m_atender);
    // Reporting the first request lets the control stop treating this connection as one that never
    // completed a request, the kind Despejar removes.
    connect(conexao, &TConexaoWeb::PrimeiraRequisicao, this, [this, id] { m_controle.Concluir(id); });
    addPendingConnection(socket);
}

// The oldest connection that never completed a request goes, so that a newcomer gets its place.
void TEscutaWeb::Despejar(TControleConexoes::Id id, const QString& novo) {
    const auto it = m_sockets.find(id);
    if (it == m_sockets.end()) {
        return;
    }
    // The QPointer guards against a socket that is already destroyed but still mapped.
    QPointer<QTcpSocket> socket = it->second;
    m_sockets.erase(it);
    if (!socket) {
        return;
    }
    const QString endereco = socket->peerAddress().toString();
    m_resumo.Gravar("despejada " + endereco,
                    "Servidor Web: conexão de " + endereco +
                        " sem requisição completa encerrada para atender " + novo + " (limite de conexões)",
                    "Servidor Web: mais %1 conexão(ões) de " + endereco +
                        " sem requisição completa encerrada(s) no último minuto (limite de conexões)");
    socket->abort();
}
