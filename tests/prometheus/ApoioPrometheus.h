#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// What the Prometheus tests share: the shipped files, Debian's promtool and prometheus, and a few
// blocking HTTP and process helpers (every wait processes events).
namespace ApoioPrometheus {

inline const QString kPasta = QStringLiteral(ARVALIS_FONTES "/packaging/prometheus/");
inline const QString kRegras = kPasta + QStringLiteral("arvalis-regras.yml");
inline const QString kPainel = kPasta + QStringLiteral("arvalis-grafana.json");
inline const QString kExemplo = kPasta + QStringLiteral("prometheus-exemplo.yml");
inline const QString kTesteRegras =
    QStringLiteral(ARVALIS_FONTES "/tests/prometheus/arvalis-regras-teste.yml");
inline const QString kPromtool = QStringLiteral("/usr/bin/promtool");
inline const QString kPrometheus = QStringLiteral("/usr/bin/prometheus");

struct TSaida {
    int codigo = -1;  // -1: did not start or end in time
    QString texto;    // stdout and stderr together
};
// Runs a program to its end with "entrada" on its stdin.
TSaida Rodar(const QString& programa, const QStringList& argumentos, const QByteArray& entrada = {},
             int limiteMs = 120000);

QByteArray LerArquivo(const QString& caminho);

// The PromQL expressions of the dashboard's panels, with its variables ($site, $sensor, ...) replaced
// by ".*" as "All" does.
QStringList ExpressoesPainel();

// One GET on 127.0.0.1:porta; the body, empty when the request failed or the status was not 200.
QByteArray Get(quint16 porta, const QString& caminhoEConsulta, int limiteMs = 30000);
// The "data.result" of an instant query of Prometheus's HTTP API; Null when the query failed.
QJsonValue Consultar(quint16 porta, const QString& expressao);

}  // namespace ApoioPrometheus
