/*
 * Implements the raw test HTTP client. Conectar opens the socket and Pedir writes a request line
 * with headers. Ler adds incoming bytes to m_buffer until Extrair can cut one complete answer from
 * its front, so several answers on one connection come out in order. All waits go through
 * EsperarAte. GetQt does one request through QNetworkAccessManager for comparison.
 */
#include "ClienteHttpTeste.h"

#include <memory>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include "PastaTeste.h"

bool TClienteHttp::Conectar(quint16 porta, const QHostAddress& origem) {
    // Binding to another loopback address first makes the connection come from that source. Plain
    // localhost skips the bind.
    if (origem != QHostAddress(QHostAddress::LocalHost) && !m_socket.bind(origem, 0)) {
        return false;
    }
    m_socket.connectToHost(QHostAddress::LocalHost, porta);
    // The wait ends once the socket is either connected or has given up, and the result is true
    // only if it is connected.
    return EsperarAte([&] {
               return m_socket.state() == QAbstractSocket::ConnectedState ||
                      m_socket.state() == QAbstractSocket::UnconnectedState;
           }) &&
           m_socket.state() == QAbstractSocket::ConnectedState;
}

void TClienteHttp::Enviar(const QByteArray& bytes) {
    m_socket.write(bytes);
}

std::optional<TRespostaHttp> TClienteHttp::Extrair(bool head) {
    // Nothing is parsed until the blank line ending the header block has arrived.
    const qsizetype fimCabeca = m_buffer.indexOf("\r\n\r\n");
    if (fimCabeca < 0) {
        return std::nullopt;
    }
    TRespostaHttp r;
    const QList<QByteArray> linhas = m_buffer.left(fimCabeca).split('\n');
    const QList<QByteArray> statusLinha = linhas.value(0).trimmed().split(' ');
    // The status is the second token of the status line, so "HTTP/1.1 404 Not Found" gives 404. A
    // malformed line gives 0.
    r.status = statusLinha.value(1).toInt();
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const qsizetype dp = linhas[i].indexOf(':');
        // dp > 0 skips lines without a colon or with an empty name. Names are lower-cased, and for
        // a repeated name QMap::insert keeps the last value.
        if (dp > 0) {
            r.cabecalhos.insert(linhas[i].left(dp).trimmed().toLower(), linhas[i].mid(dp + 1).trimmed());
        }
    }
    // A HEAD answer has no body even when it carries Content-Length. A missing header counts as a
    // length of 0.
    const qsizetype tamanho = head ? 0 : r.Cabecalho("Content-Length").toLongLong();
    // Example: if the header ends at index 40 and Content-Length is 10, the buffer must hold 40 +
    // 4 + 10 = 54 bytes before the answer is returned.
    if (m_buffer.size() < fimCabeca + 4 + tamanho) {
        return std::nullopt;
    }
    r.corpo = m_buffer.mid(fimCabeca + 4, tamanho);
    // Only this answer is removed, so bytes of a following answer stay for the next call.
    m_buffer.remove(0, fimCabeca + 4 + tamanho);
    return r;
}

std::optional<TRespostaHttp> TClienteHttp::Ler(bool head, int limiteMs) {
    std::optional<TRespostaHttp> r;
    EsperarAte(
        [&] {
            m_buffer += m_socket.readAll();
            r = Extrair(head);
            return r.has_value() || m_socket.state() == QAbstractSocket::UnconnectedState;
        },
        limiteMs);
    // A last read after the wait catches an answer that arrived together with the close or right
    // at the limit.
    if (!r) {
        m_buffer += m_socket.readAll();
        r = Extrair(head);
    }
    return r;
}

std::optional<TRespostaHttp> TClienteHttp::Pedir(const QByteArray& metodo, const QByteArray& alvo,
                                                 const QByteArray& cabecalhos) {
    // The Host header is fixed, caller lines are inserted as given, and the final CRLF ends the
    // header block.
    Enviar(metodo + ' ' + alvo + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + cabecalhos + "\r\n");
    return Ler(metodo == "HEAD");
}

bool TClienteHttp::EsperarFechamento(int limiteMs) {
    return EsperarAte(
        [&] {
            m_buffer += m_socket.readAll();
            return m_socket.state() == QAbstractSocket::UnconnectedState;
        },
        limiteMs);
}

std::optional<TRespostaHttp> PedirUmaVez(quint16 porta, const QByteArray& alvo,
                                         const QByteArray& cabecalhos) {
    TClienteHttp c;
    if (!c.Conectar(porta)) {
        return std::nullopt;
    }
    return c.Pedir("GET", alvo, cabecalhos);
}

TRespostaQt GetQt(quint16 porta, const QString& caminho, const QByteArray& autorizacao) {
    QNetworkAccessManager qnam;
    QNetworkRequest pedido(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(porta).arg(caminho)));
    if (!autorizacao.isEmpty()) {
        pedido.setRawHeader("Authorization", autorizacao);
    }
    std::unique_ptr<QNetworkReply> resposta(qnam.get(pedido));
    // resposta is declared after qnam, so the reply is deleted before its manager.
    EsperarAte([&] { return resposta->isFinished(); });
    // With no HTTP status, as after a connection failure, the invalid attribute converts to 0.
    return {resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), resposta->readAll(),
            resposta->rawHeader("Content-Type"), resposta->rawHeader("Server")};
}
