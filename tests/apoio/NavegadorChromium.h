#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWebSocket>

// Headless Chromium (Debian's chromium) for page tests, driven over its DevTools protocol on a
// loopback WebSocket: a fresh profile, no network of its own (no updates, sync, QUIC or background
// requests), one page. Collects what the browser's console shows (console errors and warnings, uncaught
// exceptions, failed loads) and counts the page's load events. Every wait processes events. One thread.
//
//   TNavegadorChromium navegador;
//   ASSERT_TRUE(navegador.Iniciar()) << navegador.Erro().toStdString();
//   navegador.Emular(390, 844, true);  // a phone
//   ASSERT_TRUE(navegador.Abrir("http://127.0.0.1:8080/"));
//   const QJsonValue titulo = navegador.Avaliar("document.title");
//   EXPECT_TRUE(navegador.MensagensConsole().isEmpty());
class TNavegadorChromium {
  public:
    TNavegadorChromium() = default;
    ~TNavegadorChromium();
    TNavegadorChromium(const TNavegadorChromium&) = delete;
    TNavegadorChromium& operator=(const TNavegadorChromium&) = delete;

    // Starts the browser and attaches to its page. False with the reason in Erro().
    bool Iniciar(int limiteMs = 120000);
    QString Erro() const { return m_erro; }

    // The page's viewport: width and height in CSS pixels, as a phone ("movel": viewport meta honoured,
    // touch) or a desktop window.
    bool Emular(int largura, int altura, bool movel);
    // Navigates and waits for the page's load event.
    bool Abrir(const QString& url, int limiteMs = 120000);
    // Load events of the page so far (a page that reloads itself adds one per reload).
    int Cargas() const { return m_cargas; }
    // Waits until the page has loaded more than "cargas" times.
    bool EsperarCargaApos(int cargas, int limiteMs);
    // The value of a JavaScript expression in the page (JSON-able values); Undefined on failure.
    QJsonValue Avaliar(const QString& expressao);
    // A PNG of the whole page (beyond the viewport); empty on failure.
    QByteArray CapturarTela();
    // What the console showed: "<kind>: <text>" per error or warning, in order.
    QStringList MensagensConsole() const { return m_console; }

    // One protocol command; its "result" (empty with Erro() set on failure or time-out).
    QJsonObject Comando(const QString& metodo, const QJsonObject& parametros = {}, int limiteMs = 30000);

  private:
    void Receber(const QString& mensagem);
    void Encerrar();

    QTemporaryDir m_perfil;
    QProcess m_processo;
    QWebSocket m_socket;
    int m_proximoId = 1;
    QHash<int, QJsonObject> m_respostas;
    int m_cargas = 0;
    QStringList m_console;
    QString m_erro;
};
