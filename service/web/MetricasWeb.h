#pragma once

#include <mutex>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include "LinhaLeitura.h"

// Writes that failed since start; the service goes on without them. Plain value.
struct TFalhasGravacao {
    long long leiturasBanco = 0;  // reading rows not inserted into TEMPERATURA_UMIDADE
    long long linhasArquivo = 0;  // lines of the monthly text files not written
    long long eventos = 0;        // EVENTO rows not inserted
    long long log = 0;            // LOGSERVER.txt entries not written
    long long logSocks = 0;       // LogSocks.txt lines not written
};

// The service's state as other monitoring reads it: the reading rows of the last completed cycle, the
// moment that cycle ended, the delivery counters and the failed writes. Plain value.
struct TMetricas {
    QList<TLinhaLeitura> leituras;
    QDateTime ultimoCiclo;  // invalid before the first cycle ends
    long long emailsEnviados = 0;
    long long emailsFalhos = 0;
    long long smsEnviados = 0;
    long long smsFalhos = 0;
    long long filaEmail = 0;     // mails waiting to be delivered
    bool alertarUmidade = true;  // ALERTARUMIDADE: whether a humidity can be out of range
    TFalhasGravacao falhas;
};

// The last published TMetricas, kept for the web server: the worker publishes at the end of every
// cycle, the server copies it for each request (never waits on the page file). Any thread.
class TPainelMetricas {
  public:
    void Publicar(const TMetricas& metricas);
    TMetricas Copiar() const;

  private:
    mutable std::mutex m_mutex;
    TMetricas m_metricas;  // guarded by m_mutex
};

// The two renderings served by the web server. Sensor names lose their padding blanks and are escaped
// for each format; a reading that is not a number (a sentinel) is NaN in the text format and null in
// JSON; "out of range" is the range test of the alerts and the status page (FaixaLeitura), whatever
// the dialer's flags say. Pure functions.
//
//   GET /metrics       -> MetricasWeb::TextoPrometheus(painel.Copiar())   (text/plain; version=0.0.4)
//   GET /api/leituras  -> MetricasWeb::Json(painel.Copiar())              (application/json)
namespace MetricasWeb {

inline constexpr const char* kCaminhoMetricas = "/metrics";
inline constexpr const char* kCaminhoLeituras = "/api/leituras";

// A label value of the text format: backslash, double quote and line feed escaped.
QString EscaparRotulo(const QString& valor);

QByteArray TextoPrometheus(const TMetricas& metricas);
QByteArray Json(const TMetricas& metricas);

}  // namespace MetricasWeb
