/*
 * Runs one TCP listener for a simulated device and carries each connection's bytes through the
 * subclass's protocol. AoConectar accepts sockets and gives each an empty buffer in m_entradas.
 * AoReceber appends what arrives, lets Processar consume complete requests, and passes any answer
 * to Enviar, which applies the current behaviour. A socket is served only while it is a key in
 * m_entradas, so Parar, a peer disconnect and the size limit all end service by removing it there.
 */
#include "DispositivoSimulado.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "LogSimulador.h"
#include "TextoBytes.h"

namespace {

// A peer that sends this much without a complete request is cut off.
constexpr qsizetype kEntradaMaxima = 4096;

QString Par(const QTcpSocket* socket) {
    return socket->peerAddress().toString() + QLatin1Char(':') + QString::number(socket->peerPort());
}

}  // namespace

TDispositivoSimulado::TDispositivoSimulado(const QString& nome, const QHostAddress& endereco, quint16 porta,
                                           QObject* parent)
    : QObject(parent), m_nome(nome), m_endereco(endereco), m_porta(porta), m_servidor(new QTcpServer(this)) {
    connect(m_servidor, &QTcpServer::newConnection, this, &TDispositivoSimulado::AoConectar);
}

TDispositivoSimulado::~TDispositivoSimulado() = default;

bool TDispositivoSimulado::Escutando() const {
    return m_servidor->isListening();
}

// Returns true without listening when the behaviour is NaoEscuta, and true again when already
// listening, so repeated calls do nothing more.
bool TDispositivoSimulado::Iniciar(QString* erro, bool* enderecoEmUso) {
    if (m_comportamento == TComportamento::NaoEscuta || Escutando()) {
        return true;
    }
    // Both outputs are optional; enderecoEmUso lets a caller tell a busy address, which it may
    // retry elsewhere, from other listen errors.
    if (!m_servidor->listen(m_endereco, m_porta)) {
        if (enderecoEmUso) {
            *enderecoEmUso = m_servidor->serverError() == QAbstractSocket::AddressInUseError;
        }
        if (erro) {
            *erro = QStringLiteral("%1: não foi possível escutar em %2:%3: %4")
                        .arg(m_nome, m_endereco.toString())
                        .arg(m_porta)
                        .arg(m_servidor->errorString());
        }
        return false;
    }
    LogSimulador::Registrar(
        QStringLiteral("%1: escutando em %2:%3").arg(m_nome, m_endereco.toString()).arg(m_porta));
    return true;
}

void TDispositivoSimulado::Parar() {
    if (Escutando()) {
        m_servidor->close();
        LogSimulador::Registrar(m_nome + QStringLiteral(": não escuta mais"));
    }
    // The keys are copied and the map cleared before the loop, so nothing left in m_entradas
    // refers to a socket being torn down.
    const auto sockets = m_entradas.keys();
    m_entradas.clear();
    for (QTcpSocket* socket : sockets) {
        // This device's handlers are detached first, so the disconnected handler does not log and
        // schedule a second deleteLater when abort closes the socket.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void TDispositivoSimulado::AjustarComportamento(TComportamento comportamento, int atrasoMs) {
    m_comportamento = comportamento;
    m_atrasoMs = atrasoMs;
}

bool TDispositivoSimulado::DefinirComportamento(TComportamento comportamento, int atrasoMs, QString* erro) {
    AjustarComportamento(comportamento, atrasoMs);
    LogSimulador::Registrar(m_nome + QStringLiteral(": comportamento ") +
                            ComportamentoDispositivo::Nome(comportamento));
    // NaoEscuta stops listening and drops the open connections. Any other behaviour goes through
    // Iniciar, which does nothing if already listening, so switching from Lento to SemResposta
    // keeps the open connections.
    if (comportamento == TComportamento::NaoEscuta) {
        Parar();
        return true;
    }
    return Iniciar(erro);
}

void TDispositivoSimulado::AoConectar() {
    // Loops because one newConnection signal can stand for several queued connections.
    while (QTcpSocket* socket = m_servidor->nextPendingConnection()) {
        // Counted before the behaviour check, so connections closed by FechaAoConectar still show
        // in Conexoes.
        ++m_conexoes;
        LogSimulador::Registrar(m_nome + QStringLiteral(": conexão de ") + Par(socket));
        if (m_comportamento == TComportamento::FechaAoConectar) {
            LogSimulador::Registrar(m_nome + QStringLiteral(": fechando logo após conectar"));
            socket->close();
            socket->deleteLater();
            continue;
        }
        m_entradas.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { AoReceber(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            LogSimulador::Registrar(m_nome + QStringLiteral(": conexão encerrada por ") + Par(socket));
            m_entradas.remove(socket);
            socket->deleteLater();
        });
    }
}

void TDispositivoSimulado::AoReceber(QTcpSocket* socket) {
    auto it = m_entradas.find(socket);
    // A socket no longer in the map has its data read and thrown away.
    if (it == m_entradas.end()) {
        socket->readAll();
        return;
    }
    const QByteArray chegou = socket->readAll();
    LogSimulador::Registrar(m_nome + QStringLiteral(": recebido ") + TextoBytes::Escapar(chegou));
    it->append(chegou);
    // Processar runs before the size check, so complete requests in a large burst are still
    // consumed. Only what stays unconsumed counts toward kEntradaMaxima, and on a cut the computed
    // answer is dropped.
    const QByteArray resposta = Processar(*it);
    if (it->size() > kEntradaMaxima) {
        LogSimulador::Registrar(m_nome + QStringLiteral(": entrada sem pedido completo; conexão cortada"));
        m_entradas.erase(it);
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (!resposta.isEmpty()) {
        Enviar(socket, resposta);
    }
}

void TDispositivoSimulado::Enviar(QTcpSocket* socket, const QByteArray& bytes) {
    // SemResposta logs the answer but never writes it; every behaviour not named here writes at
    // once.
    switch (m_comportamento) {
        case TComportamento::SemResposta:
            LogSimulador::Registrar(m_nome + QStringLiteral(": sem resposta (") + TextoBytes::Escapar(bytes) +
                                    ')');
            return;
        case TComportamento::Lento: {
            LogSimulador::Registrar(m_nome + QStringLiteral(": resposta em %1 ms").arg(m_atrasoMs));
            // The delayed write captures a guarded pointer and a copy of the name, never this.
            // Using the socket as timer context drops the timer if the socket is destroyed first,
            // and the state check skips peers that left in the meantime.
            QPointer<QTcpSocket> alvo(socket);
            const QString nome = m_nome;
            QTimer::singleShot(m_atrasoMs, socket, [alvo, bytes, nome] {
                if (alvo && alvo->state() == QAbstractSocket::ConnectedState) {
                    LogSimulador::Registrar(nome + QStringLiteral(": enviado ") + TextoBytes::Escapar(bytes));
                    alvo->write(bytes);
                }
            });
            return;
        }
        default:
            LogSimulador::Registrar(m_nome + QStringLiteral(": enviado ") + TextoBytes::Escapar(bytes));
            socket->write(bytes);
    }
}
