/*
 * A loopback fake web server for tests. It is split into a core object that lives on a QThread and
 * a front object the test thread uses. Iniciar blocks until the core, on its own thread, has
 * created a plain or TLS server and bound it. The core gathers each connection's bytes until the
 * headers and a Content-Length body are complete. It then records the request and writes the
 * answer configured for that path. The path-to-answer map and the request list are the only state
 * shared with the test thread, and one mutex guards both. Because of that, Responder and Pedidos
 * may be called at any time, even while a client is waiting.
 */
#include "ServidorHttpFalso.h"

#include <QFile>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>

// Lives on the fake's own thread.
class TNucleoHttpFalso : public QObject {
  public:
    // An empty certificate path selects plain HTTP in Escutar; the key path is only read on the
    // TLS path.
    TNucleoHttpFalso(const QString& certificado, const QString& chave)
        : m_cert(certificado), m_chave(chave) {}

    // Returns the bound port, or 0 when listen fails. With porta 0 the system picks a free port,
    // and serverPort reports it.
    quint16 Escutar(quint16 porta) {
        if (m_cert.isEmpty()) {
            m_servidor = new QTcpServer(this);
            connect(m_servidor, &QTcpServer::newConnection, this, &TNucleoHttpFalso::Aceitar);
        } else {
            auto* ssl = new QSslServer(this);
            QSslConfiguration c = QSslConfiguration::defaultConfiguration();
            QFile fc(m_cert), fk(m_chave);
            fc.open(QIODevice::ReadOnly);
            fk.open(QIODevice::ReadOnly);
            c.setLocalCertificateChain(QSslCertificate::fromData(fc.readAll()));
            // The key is parsed as an elliptic-curve key in Qt's default PEM encoding.
            c.setPrivateKey(QSslKey(fk.readAll(), QSsl::Ec));
            // The server does not ask clients for a certificate; only the client checks the
            // server.
            c.setPeerVerifyMode(QSslSocket::VerifyNone);
            ssl->setSslConfiguration(c);
            // A QSslServer hands out a connection only once its handshake has finished, so Aceitar
            // never sees an encrypted socket mid-handshake.
            connect(ssl, &QSslServer::pendingConnectionAvailable, this, &TNucleoHttpFalso::Aceitar);
            m_servidor = ssl;
        }
        return m_servidor->listen(QHostAddress::LocalHost, porta) ? m_servidor->serverPort() : 0;
    }

    // Runs on the caller's thread. A later call for the same path replaces the earlier answer.
    void Responder(const QByteArray& caminho, const TRespostaFalsa& r) {
        std::scoped_lock trava(m_mutex);
        m_respostas[caminho] = r;
    }
    std::vector<TPedidoHttp> Pedidos() const {
        std::scoped_lock trava(m_mutex);
        return m_pedidos;
    }

  private:
    void Aceitar() {
        // Drains every pending connection, because one signal can stand for several.
        while (QTcpSocket* s = m_servidor->nextPendingConnection()) {
            // One buffer per connection, shared by the lambda across readyRead calls. A request
            // that arrives in pieces is put together here, and the lambda dies with its socket.
            auto buffer = std::make_shared<QByteArray>();
            connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                *buffer += s->readAll();
                Tratar(s, *buffer);
            });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    }

    void Tratar(QTcpSocket* s, QByteArray& buffer) {
        // Until the blank line that ends the headers has arrived, nothing is parsed, and the bytes
        // stay in the buffer for the next read.
        const qsizetype fimCabecalho = buffer.indexOf("\r\n\r\n");
        if (fimCabecalho < 0) {
            return;
        }
        TPedidoHttp p;
        const QList<QByteArray> linhas = buffer.left(fimCabecalho).split('\n');
        // The request line, such as "POST /sms/send HTTP/1.1", splits on spaces; value() yields
        // empty arrays when parts are missing.
        const QList<QByteArray> primeira = linhas[0].trimmed().split(' ');
        p.metodo = primeira.value(0);
        p.caminho = primeira.value(1);
        for (qsizetype i = 1; i < linhas.size(); ++i) {
            const qsizetype dp = linhas[i].indexOf(':');
            // dp > 0 skips lines without a colon, or with one at the start. Names are stored in
            // lower case, and a repeated header keeps its last value.
            if (dp > 0) {
                p.cabecalhos[linhas[i].left(dp).trimmed().toLower()] = linhas[i].mid(dp + 1).trimmed();
            }
        }
        // With no Content-Length the body counts as empty, so a bare GET is answered at once.
        const qsizetype tamanho = p.cabecalhos.value("content-length", "0").toLongLong();
        // Example: headers ending at offset 100 with Content-Length 30 need 134 buffered bytes
        // before the request is handled.
        if (buffer.size() < fimCabecalho + 4 + tamanho) {
            return;
        }
        p.corpo = buffer.mid(fimCabecalho + 4, tamanho);
        // Clearing the buffer drops any bytes past this body, so one connection serves one
        // request.
        buffer.clear();
        TRespostaFalsa r{404, "Not Found", "nada aqui", "text/plain", false};
        {
            std::scoped_lock trava(m_mutex);
            m_pedidos.push_back(p);
            // The request is recorded before the answer is chosen, so unknown paths (the 404
            // default) and silent answers still show up in Pedidos.
            r = m_respostas.value(p.caminho, r);
        }
        // The socket stays open with no reply, so the client waits until its own time limit or
        // stop ends the wait.
        if (r.calar) {
            return;
        }
        // The reply announces Connection: close and then disconnects, so clients read to the end
        // of the stream.
        s->write("HTTP/1.1 " + QByteArray::number(r.status) + ' ' + r.motivo + "\r\nContent-Type: " + r.tipo +
                 "\r\nContent-Length: " + QByteArray::number(r.corpo.size()) +
                 "\r\nConnection: close\r\n\r\n" + r.corpo);
        s->disconnectFromHost();
    }

    QString m_cert;
    QString m_chave;
    QTcpServer* m_servidor = nullptr;
    mutable std::mutex m_mutex;
    QMap<QByteArray, TRespostaFalsa> m_respostas;  // guarded by m_mutex
    std::vector<TPedidoHttp> m_pedidos;            // guarded by m_mutex
};

TServidorHttpFalso::TServidorHttpFalso(const QString& certificado, const QString& chave)
    : m_nucleo(new TNucleoHttpFalso(certificado, chave)), m_https(!certificado.isEmpty()) {
    // From here on, the core's slots and the servers it creates in Escutar run on m_thread.
    m_nucleo->moveToThread(&m_thread);
    // The core is deleted on its own thread once the thread's event loop ends.
    QObject::connect(&m_thread, &QThread::finished, m_nucleo, &QObject::deleteLater);
    m_thread.start();
}

// quit and wait end the event loop, which stops all serving before members are destroyed.
TServidorHttpFalso::~TServidorHttpFalso() {
    m_thread.quit();
    m_thread.wait();
}

bool TServidorHttpFalso::Iniciar(quint16 porta) {
    // Blocks the caller until Escutar has run on the core's thread, so m_porta is set when the
    // check below reads it. Calling this from m_thread itself would deadlock.
    QMetaObject::invokeMethod(
        m_nucleo, [this, porta] { m_porta = m_nucleo->Escutar(porta); }, Qt::BlockingQueuedConnection);
    return m_porta != 0;
}

// HTTPS addresses use the name localhost, while HTTP uses the numeric loopback address; the port
// is 0 until Iniciar succeeds.
QString TServidorHttpFalso::Base() const {
    return (m_https ? QStringLiteral("https://localhost:") : QStringLiteral("http://127.0.0.1:")) +
           QString::number(m_porta) + '/';
}

void TServidorHttpFalso::Responder(const QByteArray& caminho, const TRespostaFalsa& resposta) {
    m_nucleo->Responder(caminho, resposta);
}

std::vector<TPedidoHttp> TServidorHttpFalso::Pedidos() const {
    return m_nucleo->Pedidos();
}
