/*
 * Drives one QSslSocket synchronously from the test's thread. Conectar sets up TLS, Enviar and the
 * readers block with bounded waits, and the TLeitorLinhas member keeps bytes between calls, so a
 * read that brings two lines returns the second one on the next call without waiting again.
 */
#include "ClienteBruto.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QSslConfiguration>

#include "AcordoChave.h"

bool TClienteBruto::Conectar(quint16 porta, const QString& host, const QHostAddress& origem) {
    if (!origem.isNull() && !m_socket->bind(origem)) {
        return false;
    }
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // No verification of the peer: any certificate the service presents completes the handshake,
    // and ImpressaoServico reads it back afterwards.
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_socket->setSslConfiguration(ssl);
    m_socket->connectToHostEncrypted(host, porta);
    return m_socket->waitForEncrypted(20000);
}

void TClienteBruto::Enviar(const QByteArray& dados) {
    m_socket->write(dados);
    m_socket->waitForBytesWritten(20000);
}

QByteArray TClienteBruto::LerLinha(int limiteMs) {
    QDeadlineTimer prazo(limiteMs);
    QByteArray linha;
    for (;;) {
        m_leitor.Acrescentar(m_socket->readAll());
        if (m_leitor.Proxima(&linha) == TLeitorLinhas::Estado::Linha) {
            return linha;
        }
        if (prazo.hasExpired() || m_socket->state() != QAbstractSocket::ConnectedState) {
            return {};
        }
        // The wait is at least 1 ms: remainingTime is -1 for a deadline that never expires, and
        // waitForReadyRead(-1) would then block with no limit.
        m_socket->waitForReadyRead(static_cast<int>(std::max<qint64>(prazo.remainingTime(), 1)));
    }
}

QJsonObject TClienteBruto::LerObjeto(int limiteMs) {
    return QJsonDocument::fromJson(LerLinha(limiteMs)).object();
}

bool TClienteBruto::EsperarFechamento(int limiteMs) {
    QDeadlineTimer prazo(limiteMs);
    while (m_socket->state() != QAbstractSocket::UnconnectedState) {
        if (prazo.hasExpired()) {
            return false;
        }
        m_socket->readAll();
        m_socket->waitForReadyRead(100);
    }
    return true;
}

QByteArray TClienteBruto::ImpressaoServico() const {
    return AcordoChave::Impressao(m_socket->peerCertificate().toDer());
}
