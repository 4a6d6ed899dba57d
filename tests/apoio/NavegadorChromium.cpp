/*
 * Starts a headless browser in a temporary profile, finds its DevTools port and page target over
 * HTTP, then drives that page with JSON commands over one WebSocket. Each command carries an
 * increasing id; Receber files replies by id in m_respostas and handles events (load count,
 * console lines) as they arrive, so replies are only seen while EsperarAte processes events. Erro
 * holds the last failure, and callers check it after each Comando. Encerrar asks the browser to
 * close, then escalates to terminate and kill.
 */
#include "NavegadorChromium.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTimer>

#include "PastaTeste.h"

namespace {

const QString kChromium = QStringLiteral("/usr/bin/chromium");

// One GET on loopback; the body, empty on failure.
QByteArray Get(const QUrl& url, int limiteMs) {
    QNetworkAccessManager rede;
    // No proxy, so no application-wide proxy setting is applied to the loopback request.
    rede.setProxy(QNetworkProxy::NoProxy);
    QNetworkReply* resposta = rede.get(QNetworkRequest(url));
    QEventLoop laco;
    QTimer::singleShot(limiteMs, &laco, &QEventLoop::quit);
    QObject::connect(resposta, &QNetworkReply::finished, &laco, &QEventLoop::quit);
    // If the reply has already finished, its finished signal would not reach the loop, so the loop
    // is skipped; otherwise the timer bounds the wait at limiteMs.
    if (!resposta->isFinished()) {
        laco.exec();
    }
    const QByteArray corpo = resposta->isFinished() && resposta->error() == QNetworkReply::NoError
                                 ? resposta->readAll()
                                 : QByteArray();
    resposta->abort();
    delete resposta;
    return corpo;
}

// The text of a console call's arguments, as the console shows them.
QString TextoArgumentos(const QJsonArray& argumentos) {
    QStringList partes;
    for (const QJsonValue& a : argumentos) {
        const QJsonObject o = a.toObject();
        // Primitive arguments carry a value; objects and functions carry only a description.
        partes << (o.contains("value") ? o.value("value").toVariant().toString()
                                       : o.value("description").toString());
    }
    return partes.join(' ');
}

}  // namespace

TNavegadorChromium::~TNavegadorChromium() {
    Encerrar();
}

bool TNavegadorChromium::Iniciar(int limiteMs) {
    if (!m_perfil.isValid()) {
        m_erro = QStringLiteral("pasta do perfil indisponível");
        return false;
    }
    if (!QFile::exists(kChromium)) {
        m_erro = QStringLiteral("chromium não instalado (pacote chromium): ") + kChromium;
        return false;
    }
    // Everything the browser writes stays in the throwaway profile.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // HOME and the XDG folders point at the profile too, so files the browser writes outside
    // --user-data-dir also land there.
    for (const char* nome : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
        ambiente.insert(QLatin1String(nome), m_perfil.path());
    }
    m_processo.setProcessEnvironment(ambiente);
    m_processo.setProcessChannelMode(QProcess::MergedChannels);
    // Port 0 lets the browser pick a free debugging port, which it reports in DevToolsActivePort;
    // the sandbox is off because the browser refuses to start as root with it.
    m_processo.start(
        kChromium,
        {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
         QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
         QStringLiteral("--no-default-browser-check"), QStringLiteral("--disable-background-networking"),
         QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
         QStringLiteral("--disable-extensions"), QStringLiteral("--disable-dev-shm-usage"),
         QStringLiteral("--mute-audio"), QStringLiteral("--password-store=basic"),
         "--user-data-dir=" + m_perfil.path(), QStringLiteral("--remote-debugging-port=0"),
         QStringLiteral("--remote-debugging-address=127.0.0.1"), QStringLiteral("about:blank")});
    if (!m_processo.waitForStarted(30000)) {
        m_erro = QStringLiteral("chromium não iniciou: ") + m_processo.errorString();
        return false;
    }
    // The browser writes its DevTools port into the profile once it listens.
    const QString arquivoPorta = m_perfil.path() + QStringLiteral("/DevToolsActivePort");
    QByteArray porta;
    // One deadline for the whole start-up; the later waits get only what remains of it, at least 1
    // ms.
    QDeadlineTimer prazo(limiteMs);
    EsperarAte(
        [&] {
            QFile f(arquivoPorta);
            if (f.open(QIODevice::ReadOnly)) {
                porta = f.readLine().trimmed();
            }
            // Also stops when the process has exited, so a browser that crashed is not waited out.
            return !porta.isEmpty() || m_processo.state() == QProcess::NotRunning;
        },
        limiteMs);
    if (porta.isEmpty()) {
        m_erro = QStringLiteral("chromium não abriu a porta de depuração: ") +
                 QString::fromLocal8Bit(m_processo.readAll());
        return false;
    }
    QString enderecoPagina;
    EsperarAte(
        [&] {
            const QJsonArray alvos =
                QJsonDocument::fromJson(
                    Get(QUrl("http://127.0.0.1:" + QString::fromLatin1(porta) + "/json/list"), 10000))
                    .array();
            // The last target of type page wins; its webSocketDebuggerUrl is that page's own
            // debugging endpoint.
            for (const QJsonValue& alvo : alvos) {
                if (alvo.toObject().value("type").toString() == QLatin1String("page")) {
                    enderecoPagina = alvo.toObject().value("webSocketDebuggerUrl").toString();
                }
            }
            // The list is fetched again on every pass because the page target can appear after the
            // port opens.
            return !enderecoPagina.isEmpty() || prazo.hasExpired();
        },
        static_cast<int>(qMax<qint64>(prazo.remainingTime(), 1)));
    if (enderecoPagina.isEmpty()) {
        m_erro = QStringLiteral("chromium sem página para depurar");
        return false;
    }
    // Connected before open, so no message from the page can arrive unhandled.
    QObject::connect(&m_socket, &QWebSocket::textMessageReceived, &m_socket,
                     [this](const QString& mensagem) { Receber(mensagem); });
    m_socket.open(QUrl(enderecoPagina));
    if (!EsperarAte([&] { return m_socket.state() == QAbstractSocket::ConnectedState; },
                    static_cast<int>(qMax<qint64>(prazo.remainingTime(), 1)))) {
        m_erro = QStringLiteral("sem conexão ao protocolo de depuração: ") + m_socket.errorString();
        return false;
    }
    // These enables make the browser send the load, console, exception and log events that Receber
    // records.
    for (const char* dominio : {"Page.enable", "Runtime.enable", "Log.enable"}) {
        Comando(QLatin1String(dominio));
        if (!m_erro.isEmpty()) {
            return false;
        }
    }
    return true;
}

void TNavegadorChromium::Receber(const QString& mensagem) {
    const QJsonObject o = QJsonDocument::fromJson(mensagem.toUtf8()).object();
    // Messages with an id are replies to Comando; all others are events.
    if (o.contains("id")) {
        m_respostas.insert(o.value("id").toInt(), o);
        return;
    }
    const QString metodo = o.value("method").toString();
    const QJsonObject p = o.value("params").toObject();
    // Each load event adds one, whether it comes from Abrir or from the page reloading itself.
    if (metodo == QLatin1String("Page.loadEventFired")) {
        ++m_cargas;
    } else if (metodo == QLatin1String("Runtime.consoleAPICalled")) {
        const QString tipo = p.value("type").toString();
        // Only errors, warnings and failed assertions are kept; log and info calls are dropped.
        if (tipo == QLatin1String("error") || tipo == QLatin1String("warning") ||
            tipo == QLatin1String("assert")) {
            m_console << "console." + tipo + ": " + TextoArgumentos(p.value("args").toArray());
        }
    } else if (metodo == QLatin1String("Runtime.exceptionThrown")) {
        const QJsonObject d = p.value("exceptionDetails").toObject();
        m_console << "exception: " + d.value("text").toString() + ' ' +
                         d.value("exception").toObject().value("description").toString();
    } else if (metodo == QLatin1String("Log.entryAdded")) {
        const QJsonObject e = p.value("entry").toObject();
        const QString nivel = e.value("level").toString();
        if (nivel == QLatin1String("error") || nivel == QLatin1String("warning")) {
            m_console << e.value("source").toString() + '.' + nivel + ": " + e.value("text").toString() +
                             ' ' + e.value("url").toString();
        }
    }
}

QJsonObject TNavegadorChromium::Comando(const QString& metodo, const QJsonObject& parametros, int limiteMs) {
    m_erro.clear();
    // Ids start at 1, so they never equal the 0 that Encerrar sends with its close message.
    const int id = m_proximoId++;
    m_socket.sendTextMessage(
        QString::fromUtf8(QJsonDocument(QJsonObject{{"id", id}, {"method", metodo}, {"params", parametros}})
                              .toJson(QJsonDocument::Compact)));
    // The reply is filed by Receber while EsperarAte processes events.
    if (!EsperarAte([&] { return m_respostas.contains(id); }, limiteMs)) {
        m_erro = metodo + QStringLiteral(": sem resposta do navegador");
        return {};
    }
    const QJsonObject resposta = m_respostas.take(id);
    if (resposta.contains("error")) {
        m_erro = metodo + ": " + resposta.value("error").toObject().value("message").toString();
        return {};
    }
    return resposta.value("result").toObject();
}

bool TNavegadorChromium::Emular(int largura, int altura, bool movel) {
    Comando(QStringLiteral("Emulation.setDeviceMetricsOverride"),
            {{"width", largura}, {"height", altura}, {"deviceScaleFactor", 1}, {"mobile", movel}});
    if (!m_erro.isEmpty()) {
        return false;
    }
    Comando(QStringLiteral("Emulation.setTouchEmulationEnabled"), {{"enabled", movel}});
    return m_erro.isEmpty();
}

bool TNavegadorChromium::Abrir(const QString& url, int limiteMs) {
    // The load count is taken before navigating, so a load event that arrives while the navigate
    // command is still pending counts too.
    const int antes = m_cargas;
    const QJsonObject r = Comando(QStringLiteral("Page.navigate"), {{"url", url}});
    if (!m_erro.isEmpty()) {
        return false;
    }
    // Navigation failures such as a refused connection come back as errorText in a normal result,
    // not as a protocol error.
    if (r.contains("errorText")) {
        m_erro = url + ": " + r.value("errorText").toString();
        return false;
    }
    return EsperarCargaApos(antes, limiteMs);
}

bool TNavegadorChromium::EsperarCargaApos(int cargas, int limiteMs) {
    return EsperarAte([&] { return m_cargas > cargas; }, limiteMs);
}

QJsonValue TNavegadorChromium::Avaliar(const QString& expressao) {
    const QJsonObject r =
        Comando(QStringLiteral("Runtime.evaluate"),
                {{"expression", expressao}, {"returnByValue", true}, {"awaitPromise", true}});
    // An empty result means Comando already failed and set Erro; an exception in the page sets
    // Erro from its details text.
    if (r.isEmpty() || r.contains("exceptionDetails")) {
        if (m_erro.isEmpty()) {
            m_erro = expressao + ": " + r.value("exceptionDetails").toObject().value("text").toString();
        }
        return QJsonValue::Undefined;
    }
    return r.value("result").toObject().value("value");
}

QByteArray TNavegadorChromium::CapturarTela() {
    const QJsonObject medidas = Comando(QStringLiteral("Page.getLayoutMetrics"));
    const QJsonObject conteudo = medidas.value("cssContentSize").toObject();
    // The clip covers the whole content size from the layout metrics, and captureBeyondViewport
    // lets it extend past the emulated viewport.
    const QJsonObject r = Comando(QStringLiteral("Page.captureScreenshot"),
                                  {{"format", "png"},
                                   {"captureBeyondViewport", true},
                                   {"clip", QJsonObject{{"x", 0},
                                                        {"y", 0},
                                                        {"width", conteudo.value("width").toDouble()},
                                                        {"height", conteudo.value("height").toDouble()},
                                                        {"scale", 1}}}});
    // The PNG arrives base64-encoded; a failed command has no data, which gives an empty array.
    return QByteArray::fromBase64(r.value("data").toString().toLatin1());
}

void TNavegadorChromium::Encerrar() {
    if (m_processo.state() == QProcess::NotRunning) {
        return;
    }
    if (m_socket.state() == QAbstractSocket::ConnectedState) {
        // The reply to this message is never awaited; only the process exit below is.
        m_socket.sendTextMessage(QStringLiteral(R"({"id":0,"method":"Browser.close"})"));
        m_socket.flush();
    }
    // Up to 15 s for a clean exit, then terminate and 10 s more, then kill.
    if (!m_processo.waitForFinished(15000)) {
        m_processo.terminate();
        if (!m_processo.waitForFinished(10000)) {
            m_processo.kill();
            m_processo.waitForFinished(5000);
        }
    }
}
