#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include <QAbstractHttpServer>
#include <QAbstractSocket>
#include <QSslConfiguration>
#include <QString>

#include "LimitesWeb.h"
#include "RequisicaoWeb.h"

class TConfigIni;
class QTimer;
class TEscutaWeb;
class TLogResumido;
class TPainelMetricas;

// What the web server publishes and to whom, as applied at every start.
struct TConfiguracaoWeb {
    QString pastaWeb;  // the document folder
    QString documentoPadrao = QStringLiteral("Index.html");
    bool autenticar = false;  // Basic authentication on
    QString usuario;
    QString senha;
    QString realm;                         // the service title
    QString versao;                        // shown by the busy page
    std::optional<QSslConfiguration> tls;  // HTTPS (none: plain HTTP)
    bool autenticarHttp = false;  // AUTSERVIDORWWWHTTP: Basic over plain HTTP from other machines too
};

// The HTTP server of the status page: GET and HEAD of the files of the web folder, over HTTP or HTTPS,
// optional Basic authentication (refused over plain HTTP from other machines unless the migration
// switch allows it), and the busy page for "index.html" while the page is being rewritten. Requests are
// answered on the main thread without ever blocking it. Failed logins and connections closed at the
// connection limits are logged once a minute per client address at most (TLogResumido), so a client
// cannot fill the disk through the log. Owned by TFDMPagWeb; main thread.
class TServidorWeb : public QAbstractHttpServer {
    Q_OBJECT
  public:
    // "bloqueio" (the page lock) and "log" must outlive the server.
    TServidorWeb(const TConfiguracaoWeb& configuracao, const TLimitesWeb& limites,
                 const std::atomic<bool>& bloqueio, TConfigIni& log, QObject* parent = nullptr);
    ~TServidorWeb() override;

    // Listens on 0.0.0.0:porta (0: any free port). On failure returns false with the socket error.
    bool Escutar(quint16 porta, QAbstractSocket::SocketError* erro, QString* mensagem);
    quint16 Porta() const;
    void Configurar(const TConfiguracaoWeb& configuracao) { m_configuracao = configuracao; }
    // The TLS of new connections (none: plain HTTP).
    const std::optional<QSslConfiguration>& Tls() const { return m_configuracao.tls; }
    // The state served at /metrics and /api/leituras (none: those paths are plain files); must outlive
    // the server.
    void DefinirMetricas(const TPainelMetricas* painel) { m_metricas = painel; }
    int FCountRequests() const { return m_contador; }
    // Requests of all connections still waiting for their answer.
    int RequisicoesEmEspera() const;

  protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

  private:
    void Receber(const QHttpServerRequest& request, QTcpSocket* socket);
    void RegistrarAutenticacao(const TRequisicaoWeb& requisicao);
    QObject* HttpServer1GetDocument(TRequisicaoWeb& requisicao, bool paginaBloqueada);
    QObject* EnviarArquivo(TRequisicaoWeb& requisicao, const QString& arquivo);
    bool EnviarMetricas(TRequisicaoWeb& requisicao);

    TConfiguracaoWeb m_configuracao;
    TLimitesWeb m_limites;
    const std::atomic<bool>& m_bloqueio;
    TConfigIni& m_log;
    std::unique_ptr<TLogResumido> m_resumo;  // before the listener that uses it
    QTimer* m_descarga = nullptr;            // child: writes the summaries that are due
    TEscutaWeb* m_escuta = nullptr;          // child once listening
    int m_contador = 0;
    const TPainelMetricas* m_metricas = nullptr;
};
