#pragma once

#include <atomic>
#include <memory>

#include <QObject>
#include <QString>

#include "EstadoPagina.h"
#include "LimitesWeb.h"
#include "MetricasWeb.h"
#include "ParametrosServico.h"

class TConfigIni;
class TServidorWeb;
struct TConfiguracaoWeb;

// The web module of the service: writes the status page "index.html" into the web folder and runs
// the HTTP server that publishes that folder. The page is written by the monitoring worker; the
// server lives on the thread that created this object (the main thread), and StartWebServer /
// StopWebServer called from any other thread are carried out there, in call order.
//
//   TFDMPagWeb web(log);
//   web.StartWebServer(parametros);                     // end of a configuration load
//   web.GerarLayoutHtmlUmidade(estado, parametros.tstPastaWeb);  // worker, every cycle
class TFDMPagWeb : public QObject {
    Q_OBJECT
  public:
    // "log" must outlive the module.
    explicit TFDMPagWeb(TConfigIni& log, QObject* parent = nullptr);
    ~TFDMPagWeb() override;
    TFDMPagWeb(const TFDMPagWeb&) = delete;
    TFDMPagWeb& operator=(const TFDMPagWeb&) = delete;

    // Rewrites "index.html" in "pastaWeb" as one whole file (readers never see half a page); nothing
    // when the reading table is empty. The lock flag is set for the duration. Errors are raised to
    // the caller and leave the previous page in place. Any thread.
    void GerarLayoutHtmlUmidade(const TEstadoPagina& estado, const QString& pastaWeb);

    // Applies the web settings of a configuration load and listens (over HTTPS with
    // tboServidorWWWTls); a running server keeps its connections unless the port changed. A new port is
    // opened before the old one is closed: when it cannot be opened, the running server stays on its port
    // (with the new settings). Logs what it does.
    void StartWebServer(const TParametrosServico& parametros);
    // Stops listening and drops every connection; logs "Parando Servidor WWW".
    void StopWebServer();

    // Main thread. The listening port (0 when stopped), answered document requests, requests waiting.
    quint16 PortaWebServer() const;
    int FCountRequests() const;
    int RequisicoesEmEspera() const;
    // The state served at /metrics and /api/leituras; the worker publishes into it. Any thread.
    TPainelMetricas& Metricas() { return m_painelMetricas; }
    // Limits for servers started from now on (tests shorten the times).
    void DefinirLimites(const TLimitesWeb& limites) { m_limites = limites; }

    static constexpr const char* kDocumentoPadrao = "Index.html";

    // True while the page file is being rewritten; the server reads it.
    std::atomic<bool> tboBloquearLerPaginaWeb{false};

  private:
    void IniciarNaThread(const TParametrosServico& parametros);
    bool CarregarTls(const TParametrosServico& parametros, TConfiguracaoWeb& configuracao);
    void PararNaThread();
    bool NaThreadPropria() const;

    TConfigIni& m_log;
    TLimitesWeb m_limites;
    TPainelMetricas m_painelMetricas;
    std::unique_ptr<TServidorWeb> HttpServer1;  // main thread only
};
