/*
 * Serves the simulator's line-based control protocol on the loopback address. Each accepted socket
 * gets its own byte buffer in m_entradas, and data arriving on it is appended there. Each complete
 * line is trimmed, logged and handed to the simulator's Executar, and the answer goes back as one
 * line. An unfinished line grows until the 4096-byte limit closes the connection.
 */
#include "CanalControle.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include "LogSimulador.h"
#include "SimuladorDispositivos.h"

namespace {

// Applies only to bytes still waiting for a newline after all complete lines have been handled.
constexpr qsizetype kLinhaMaxima = 4096;

}  // namespace

TCanalControle::TCanalControle(TSimuladorDispositivos& simulador, QObject* parent)
    : QObject(parent), m_simulador(simulador), m_servidor(new QTcpServer(this)) {
    connect(m_servidor, &QTcpServer::newConnection, this, &TCanalControle::AoConectar);
}

// Port 0 lets the system choose; Porta() then reports the port actually bound. erro must point to
// a string, since it is written on failure.
bool TCanalControle::Escutar(quint16 porta, QString* erro) {
    if (!m_servidor->listen(QHostAddress::LocalHost, porta)) {
        *erro = QStringLiteral("controle: não foi possível escutar em 127.0.0.1:%1: %2")
                    .arg(porta)
                    .arg(m_servidor->errorString());
        return false;
    }
    return true;
}

quint16 TCanalControle::Porta() const {
    return m_servidor->serverPort();
}

void TCanalControle::AoConectar() {
    // One newConnection signal may cover several queued sockets, so the queue is drained in full.
    while (QTcpSocket* socket = m_servidor->nextPendingConnection()) {
        m_entradas.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { AoReceber(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_entradas.remove(socket);
            // deleteLater is used because this runs inside the socket's own signal.
            socket->deleteLater();
        });
    }
}

void TCanalControle::AoReceber(QTcpSocket* socket) {
    auto it = m_entradas.find(socket);
    if (it == m_entradas.end()) {
        // A socket with no buffer entry is ignored, which covers data arriving after a long-line
        // cutoff.
        return;
    }
    it->append(socket->readAll());
    qsizetype fim;
    while ((fim = it->indexOf('\n')) >= 0) {
        // Trimming drops a trailing '\r', so CRLF clients work. Lines that are blank after
        // trimming get no answer.
        const QString linha = QString::fromUtf8(it->left(fim)).trimmed();
        it->remove(0, fim + 1);
        if (linha.isEmpty()) {
            continue;
        }
        LogSimulador::Registrar(QStringLiteral("controle: ") + linha);
        const QString resposta = m_simulador.Executar(linha);
        socket->write(resposta.toUtf8() + '\n');
        socket->flush();
    }
    // A remainder over the limit, such as 5000 bytes with no '\n', ends the connection. The entry
    // is erased first, so any later readyRead is ignored and the disconnect handler's remove finds
    // nothing.
    if (it->size() > kLinhaMaxima) {
        socket->write("ERRO linha longa demais\n");
        socket->flush();
        m_entradas.erase(it);
        socket->disconnectFromHost();
    }
}
