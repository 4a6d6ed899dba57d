/*
 * A fake SMTP server for tests. It listens on a free localhost port and gives each accepted
 * connection the behaviour at its index in the list passed to the constructor, or Normal once the
 * list runs out. NovaConexao sends the opening for that behaviour: a greeting, garbage, an endless
 * multi-line greeting, one huge line or nothing. Ler then answers commands line by line, tracks
 * the DATA phase per connection and counts accepted messages. Sockets are parented to the server
 * and deleted once they disconnect.
 */
#include "ServidorSmtpFalso.h"

#include <memory>

#include <QTcpSocket>

TServidorSmtpFalso::TServidorSmtpFalso(std::vector<Comportamento> porConexao)
    : m_comportamentos(std::move(porConexao)) {
    // Port 0 lets the system pick a free port.
    m_servidor.listen(QHostAddress::LocalHost, 0);
    connect(&m_servidor, &QTcpServer::newConnection, this, &TServidorSmtpFalso::NovaConexao);
}

// The block is 512 greeting lines of 32 bytes each, 16 KB, all continuation lines with no final
// one. Writing stops once 256 KB are queued or 64 MB have been sent in total.
void TServidorSmtpFalso::Inundar(QTcpSocket* s, qint64& enviado) {
    static const QByteArray bloco = QByteArray("220-mais uma linha de saudacao\r\n").repeated(512);
    // Keep the pipe full, but stop somewhere: a client that never gives up must fail the test, not hang it.
    while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 256 * 1024 &&
           enviado < 64LL * 1024 * 1024) {
        s->write(bloco);
        enviado += bloco.size();
    }
}

void TServidorSmtpFalso::NovaConexao() {
    // One newConnection signal can cover several pending sockets, so all of them are taken.
    while (QTcpSocket* s = m_servidor.nextPendingConnection()) {
        const Comportamento c = m_conexoes < static_cast<int>(m_comportamentos.size())
                                    ? m_comportamentos[m_conexoes]
                                    : Comportamento::Normal;
        ++m_conexoes;
        s->setParent(this);
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        // The DATA flag lives on the heap, shared by the lambda, so each connection keeps its own
        // state for as long as its slot does.
        auto emDados = std::make_shared<bool>(false);
        connect(s, &QTcpSocket::readyRead, this, [this, s, emDados, c] { Ler(s, *emDados, c); });
        switch (c) {
            case Comportamento::Lixo:
                s->write("hello garbage\r\n");
                break;
            case Comportamento::MultilinhaSemFim: {
                auto enviado = std::make_shared<qint64>(0);
                // Each bytesWritten refills the queue, so the flood goes on as the client reads.
                connect(s, &QTcpSocket::bytesWritten, this, [s, enviado] { Inundar(s, *enviado); });
                Inundar(s, *enviado);
                break;
            }
            case Comportamento::RespostaGigante:
                // A single reply line of 1.5 MB plus its code and line end.
                s->write("220 " + QByteArray(1536 * 1024, 'x') + "\r\n");
                break;
            case Comportamento::Mudo:
                break;
            default:
                s->write("220 falso pronto\r\n");
        }
    }
}

void TServidorSmtpFalso::Ler(QTcpSocket* s, bool& emDados, Comportamento c) {
    // Only complete lines are handled; a partial line stays buffered until the rest arrives.
    while (s->canReadLine()) {
        const QByteArray linha = s->readLine().trimmed();
        if (emDados) {
            // FechaNoData aborts on the first line the client sends after the 354 reply.
            if (c == Comportamento::FechaNoData) {
                s->abort();
                return;
            }
            // A lone dot ends the message body and counts one accepted message.
            if (linha == ".") {
                emDados = false;
                ++m_mensagens;
                s->write("250 aceito\r\n");
            }
            continue;
        }
        // Only the first four characters, upper-cased, pick the reply, so "ehlo host" is treated
        // as EHLO.
        const QByteArray verbo = linha.left(4).toUpper();
        if (verbo == "DATA") {
            emDados = true;
            s->write("354 mande\r\n");
        } else if (verbo == "QUIT") {
            // RecusaQuit answers 421 instead of 221 and still disconnects.
            if (c == Comportamento::RecusaQuit) {
                s->write("421 encerrando\r\n");
                s->disconnectFromHost();
                return;
            }
            s->write("221 tchau\r\n");
            s->disconnectFromHost();
            return;
        } else if (verbo == "EHLO") {
            // EHLO gets a two-line reply that advertises AUTH LOGIN and PLAIN.
            s->write("250-falso\r\n250 AUTH LOGIN PLAIN\r\n");
        } else {
            // Every other command is accepted with 250.
            s->write("250 ok\r\n");
        }
    }
}
