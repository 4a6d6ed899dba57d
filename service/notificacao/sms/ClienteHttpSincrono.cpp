/*
 * Runs one blocking HTTP POST on a private QNetworkAccessManager and a local QEventLoop, and turns
 * the outcome into either a TRespostaHttp or a thrown Erro or FalhaRede. The stop token is checked
 * before the request, can wake the loop through its descriptor to abort it, and is checked again
 * after the loop, so a pending stop overrides any other outcome. A size guard aborts the reply
 * from downloadProgress. The remaining transport errors are split into network failures worth
 * retrying and plain errors.
 */
#include "ClienteHttpSincrono.h"

#include <memory>

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSocketNotifier>

#include "SinalParada.h"

namespace {

// Transport failures where the provider was never reached or went away; a TLS or protocol failure is not
// one of them.
bool FalhaDeRede(QNetworkReply::NetworkError e) {
    switch (e) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::UnknownNetworkError:
            return true;
        default:
            return false;
    }
}

}  // namespace

QString TRespostaHttp::Linha() const {
    // Trimmed so that an empty reason phrase leaves no trailing blank: "HTTP/1.1 204".
    return QStringLiteral("HTTP/1.1 %1 %2").arg(status).arg(QString::fromLatin1(motivo)).trimmed();
}

TClienteHttpSincrono::TClienteHttpSincrono(const QString& pastaPrograma, std::chrono::milliseconds limite,
                                           const TSinalParada* parada)
    : m_tls(ConfiguracaoTls(pastaPrograma)), m_limite(limite), m_parada(parada) {}

void TClienteHttpSincrono::FalharSeParando() const {
    if (m_parada && m_parada->Pedida()) {
        throw Erro("Request abandoned: the service is stopping");
    }
}

QSslConfiguration TClienteHttpSincrono::ConfiguracaoTls(const QString& pastaPrograma) {
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setProtocol(QSsl::TlsV1_2OrLater);
    QList<QSslCertificate> cas = QSslConfiguration::systemCaCertificates();
    // Plain concatenation, so pastaPrograma needs its trailing slash; a missing or unreadable file
    // leaves only the system CAs.
    QFile arquivo(pastaPrograma + QStringLiteral("cacert.pem"));
    if (arquivo.open(QIODevice::ReadOnly)) {
        cas += QSslCertificate::fromData(arquivo.readAll(), QSsl::Pem);
    }
    c.setCaCertificates(cas);
    c.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return c;
}

TRespostaHttp TClienteHttpSincrono::Post(const QUrl& url, const QByteArray& corpo,
                                         const TCabecalhos& cabecalhos) const {
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        throw Erro(("Invalid URL: " + url.toString()).toStdString());
    }
    FalharSeParando();
    // Declared before the reply, so the reply is destroyed first, before its manager.
    QNetworkAccessManager rede;
    QNetworkRequest pedido(url);
    pedido.setSslConfiguration(m_tls);
    pedido.setTransferTimeout(static_cast<int>(m_limite.count()));
    // A 3xx answer comes back as the response itself.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    pedido.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    for (const auto& [nome, valor] : cabecalhos) {
        pedido.setRawHeader(nome, valor);
    }
    // Deleted here and now: the calling thread may have no event loop to run a deleteLater.
    const std::unique_ptr<QNetworkReply> resposta(rede.post(pedido, corpo));
    bool grandeDemais = false;
    QObject::connect(resposta.get(), &QNetworkReply::downloadProgress, resposta.get(),
                     [&](qint64 recebido, qint64 total) {
                         // total is the announced length (-1 when unknown), so a declared 2 MB
                         // body is aborted at the first progress signal, before it is read.
                         if (recebido > kMaxResposta || total > kMaxResposta) {
                             grandeDemais = true;
                             resposta->abort();
                         }
                     });
    QEventLoop laco;
    QObject::connect(resposta.get(), &QNetworkReply::finished, &laco, &QEventLoop::quit);
    // The stop token's descriptor wakes this loop: the request is abandoned, not waited out.
    std::unique_ptr<QSocketNotifier> parada;
    if (m_parada && m_parada->Descritor() >= 0) {
        parada = std::make_unique<QSocketNotifier>(m_parada->Descritor(), QSocketNotifier::Read);
        QObject::connect(parada.get(), &QSocketNotifier::activated, &laco, [&] {
            parada->setEnabled(false);
            resposta->abort();
        });
    }
    // Skips the loop when the reply has already finished or a stop is already pending; in either
    // case the checks below decide the outcome.
    if (!resposta->isFinished() && !(m_parada && m_parada->Pedida())) {
        laco.exec();
    }
    parada.reset();
    FalharSeParando();
    if (grandeDemais) {
        throw Erro(QStringLiteral("Answer larger than %1 bytes from %2")
                       .arg(kMaxResposta)
                       .arg(url.host())
                       .toStdString());
    }
    const QVariant status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        // No HTTP status means no answer was read. Cancellations caused by a stop or by the size
        // limit were already thrown above, so these count as no answer. With a 30000 ms limit the
        // text says "within 30 s".
        if (resposta->error() == QNetworkReply::TimeoutError ||
            resposta->error() == QNetworkReply::OperationCanceledError) {
            throw FalhaRede(QStringLiteral("No answer from %1 within %2 s")
                                .arg(url.host())
                                .arg(m_limite.count() / 1000.0)
                                .toStdString());
        }
        if (FalhaDeRede(resposta->error())) {
            throw FalhaRede(resposta->errorString().toStdString());
        }
        // TLS, protocol and other failures become a plain Erro, not a FalhaRede.
        throw Erro(resposta->errorString().toStdString());
    }
    // Any status that arrived, 4xx and 5xx included, is returned for the caller to judge with
    // Sucesso.
    TRespostaHttp r;
    r.status = status.toInt();
    r.motivo = resposta->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    r.corpo = resposta->readAll();
    return r;
}
