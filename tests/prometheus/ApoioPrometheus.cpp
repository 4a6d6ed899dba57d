/*
 * Blocking helpers for the Prometheus tests: running a child process, reading shipped files, and
 * querying a local HTTP server, with Consultar built on Get. Each wait has a time limit, and any
 * failure becomes a -1 code, an empty body or Null, so the tests report through their own
 * expectations.
 */
#include "ApoioPrometheus.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

namespace ApoioPrometheus {

TSaida Rodar(const QString& programa, const QStringList& argumentos, const QByteArray& entrada,
             int limiteMs) {
    QProcess processo;
    processo.setProcessChannelMode(QProcess::MergedChannels);
    processo.start(programa, argumentos);
    if (!processo.waitForStarted(30000)) {
        return {-1, programa + QStringLiteral(" não iniciou: ") + processo.errorString()};
    }
    processo.write(entrada);
    // Closing stdin ends the input, so a program that reads it to the end, such as promtool
    // checking metrics, can finish.
    processo.closeWriteChannel();
    if (!processo.waitForFinished(limiteMs)) {
        // On timeout the process is killed and given up to 5 s to end. The output read so far is
        // still returned, with code -1.
        processo.kill();
        processo.waitForFinished(5000);
        return {-1, QString::fromUtf8(processo.readAll())};
    }
    return {processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1,
            QString::fromUtf8(processo.readAll())};
}

QByteArray LerArquivo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList ExpressoesPainel() {
    // Matches $site, ${site}, $sensor and ${sensor}; any other variable stays in the text.
    static const QRegularExpression variavel(QStringLiteral(R"(\$\{?(site|sensor)\}?)"));
    QStringList expressoes;
    const QJsonArray paineis =
        QJsonDocument::fromJson(LerArquivo(kPainel)).object().value("panels").toArray();
    for (const QJsonValue& painel : paineis) {
        for (const QJsonValue& alvo : painel.toObject().value("targets").toArray()) {
            expressoes << alvo.toObject().value("expr").toString().replace(variavel, QStringLiteral(".*"));
        }
    }
    return expressoes;
}

QByteArray Get(quint16 porta, const QString& caminhoEConsulta, int limiteMs) {
    QNetworkAccessManager rede;
    rede.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest pedido(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(porta).arg(caminhoEConsulta)));
    QNetworkReply* resposta = rede.get(pedido);
    QEventLoop laco;
    QTimer::singleShot(limiteMs, &laco, &QEventLoop::quit);
    QObject::connect(resposta, &QNetworkReply::finished, &laco, &QEventLoop::quit);
    // The reply may already be finished, with its signal sent before the connect; in that case the
    // loop is skipped instead of waiting for the timer.
    if (!resposta->isFinished()) {
        laco.exec();
    }
    QByteArray corpo;
    if (resposta->isFinished() && resposta->error() == QNetworkReply::NoError &&
        resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200) {
        corpo = resposta->readAll();
    }
    // abort stops a request still running at the time limit before the reply is deleted.
    resposta->abort();
    delete resposta;
    return corpo;
}

QJsonValue Consultar(quint16 porta, const QString& expressao) {
    const QString caminho =
        QStringLiteral("/api/v1/query?query=") + QString::fromLatin1(QUrl::toPercentEncoding(expressao));
    const QJsonObject raiz = QJsonDocument::fromJson(Get(porta, caminho)).object();
    // An empty or unparsable body gives an empty object, whose status is not "success", so a
    // failed request also yields Null.
    if (raiz.value("status").toString() != QLatin1String("success")) {
        return QJsonValue::Null;
    }
    return raiz.value("data").toObject().value("result");
}

}  // namespace ApoioPrometheus
