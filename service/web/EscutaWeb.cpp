#include "EscutaWeb.h"

#include <QTcpSocket>

TEscutaWeb::TEscutaWeb(const TLimitesWeb& limites, const std::atomic<bool>& bloqueio,
                       TConexaoWeb::Atendente atender, QObject* parent)
    : QTcpServer(parent), m_limites(limites), m_bloqueio(bloqueio), m_atender(std::move(atender)) {
    setListenBacklogSize(limites.backlog);
}

void TEscutaWeb::incomingConnection(qintptr descritor) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descritor)) {
        delete socket;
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
