#include "EscutaWeb.h"

#include <QSslSocket>
#include <QTcpSocket>

TEscutaWeb::TEscutaWeb(const TLimitesWeb& limites, const std::atomic<bool>& bloqueio,
                       TConexaoWeb::Atendente atender, QObject* parent)
    : QTcpServer(parent), m_limites(limites), m_bloqueio(bloqueio), m_atender(std::move(atender)) {
    setListenBacklogSize(limites.backlog);
}

QTcpSocket* TEscutaWeb::NovoSocket(qintptr descritor) {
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
    if (m_conexoes >= m_limites.conexoes) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++m_conexoes;
    connect(socket, &QObject::destroyed, this, [this] { --m_conexoes; });
    new TConexaoWeb(socket, m_limites, m_bloqueio, m_atender);
    addPendingConnection(socket);
}
