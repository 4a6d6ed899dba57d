// Two sites, each its own ArvalisServico with its web server, read by a real Prometheus on loopback
// (Debian's prometheus package) with the shipped rules; and the live /metrics checked by promtool.
#include <memory>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "ApoioPrometheus.h"
#include "PortaLivre.h"
#include "PreparoServico.h"
#include "ProcessoServico.h"
#include "Simulador.h"

namespace {

using namespace ApoioPrometheus;

// One site: a program folder with its databases, its web server on a free port and its sensors at the
// given simulator sensors, and the running service.
struct TSite {
    TPastaTeste pasta;
    quint16 portaWeb = 0;
    std::unique_ptr<TProcessoServico> servico;

    bool Iniciar(TProcessoSimulador& simulador, const QList<int>& sensoresSimulador) {
        portaWeb = PortaLivre();
        const quint16 portaRemota = PortaLivre();
        if (portaWeb == 0 || portaRemota == 0) {
            return false;
        }
        pasta.Gravar("ArvalisServico.ini",
                     QStringLiteral("[INICIALIZAR]\r\nPORTAREMOTA=%1\r\n").arg(portaRemota).toLatin1());
        QByteArray ini =
            QStringLiteral("[INICIALIZAR]\r\nINICILIZAR=0\r\nSERVIDORWWW=SIM\r\nPORTASERVWWW=%1\r\n")
                .arg(portaWeb)
                .toLatin1();
        for (int i = 0; i < sensoresSimulador.size(); ++i) {
            ini += PreparoServico::SecaoSensor({.numero = i + 1,
                                                .nome = QStringLiteral("Camara %1").arg(i + 1),
                                                .ip = simulador.EnderecoSensor(sensoresSimulador[i])});
        }
        if (!PreparoServico::Preparar(pasta, ini)) {
            return false;
        }
        servico = std::make_unique<TProcessoServico>(pasta);
        return servico->Iniciar() &&
               servico->EsperarLog(QStringLiteral("Servidor Web iniciado na Porta %1").arg(portaWeb), 60000);
    }
};

// The /metrics of a service whose first cycle has ended.
QByteArray MetricasAposUmCiclo(quint16 porta) {
    QByteArray corpo;
    EsperarAte(
        [&] {
            corpo = Get(porta, QStringLiteral("/metrics"));
            return !corpo.isEmpty() && !corpo.contains("\narvalis_ultimo_ciclo_timestamp_segundos 0\n") &&
                   corpo.contains("arvalis_temperatura{");
        },
        120000);
    return corpo;
}

class PrometheusSites : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(simulador.Iniciar(R"({"rede":"auto","sensores":[
            {"numero":1,"temperatura":4.5,"umidade":70},
            {"numero":2,"comportamento":"sem_resposta"},
            {"numero":3,"temperatura":22.5,"umidade":55}]})"))
            << simulador.Erro().toStdString();
    }

    TProcessoSimulador simulador;
};

// The live text format passes promtool's own checks (syntax and its naming rules).
TEST_F(PrometheusSites, MetricasAoVivoPassamNoPromtool) {
    TSite site;
    ASSERT_TRUE(site.Iniciar(simulador, {1, 2, 3}));
    const QByteArray metricas = MetricasAposUmCiclo(site.portaWeb);
    ASSERT_FALSE(metricas.isEmpty());
    const TSaida r = Rodar(kPromtool, {QStringLiteral("check"), QStringLiteral("metrics")}, metricas);
    EXPECT_EQ(r.codigo, 0) << r.texto.toStdString() << metricas.toStdString();
    EXPECT_TRUE(r.texto.trimmed().isEmpty()) << r.texto.toStdString();
}

// A real Prometheus scrapes two sites with the shipped rules (their waits shortened to 0 s: the waits
// themselves are promtool's unit tests): a sensor's gauge carries its site, the silent sensor of one
// site fires its alert while the other site stays quiet, and every dashboard query finds data.
TEST_F(PrometheusSites, PrometheusLeDoisSitesEDisparaOAlerta) {
    TSite norte;
    TSite sul;
    ASSERT_TRUE(norte.Iniciar(simulador, {1, 2}));
    ASSERT_TRUE(sul.Iniciar(simulador, {3}));

    TPastaTeste pasta;
    QString regras = QString::fromUtf8(LerArquivo(kRegras));
    ASSERT_TRUE(regras.contains(QStringLiteral("        for: ")));
    regras.replace(QRegularExpression(QStringLiteral("(?m)^        for: \\S+$")),
                   QStringLiteral("        for: 0s"));
    pasta.Gravar(QStringLiteral("regras.yml"), regras.toUtf8());
    const quint16 porta = PortaLivre();
    ASSERT_NE(porta, 0);
    pasta.Gravar(QStringLiteral("prometheus.yml"),
                 QStringLiteral("global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\n"
                                "rule_files:\n  - %1\n"
                                "scrape_configs:\n  - job_name: arvalis\n    static_configs:\n"
                                "      - targets: ['127.0.0.1:%2']\n        labels:\n          site: norte\n"
                                "      - targets: ['127.0.0.1:%3']\n        labels:\n          site: sul\n")
                     .arg(pasta.Arquivo("regras.yml"))
                     .arg(norte.portaWeb)
                     .arg(sul.portaWeb)
                     .toUtf8());
    QProcess prometheus;
    prometheus.setProcessChannelMode(QProcess::MergedChannels);
    prometheus.start(
        kPrometheus,
        {"--config.file=" + pasta.Arquivo("prometheus.yml"), "--storage.tsdb.path=" + pasta.Arquivo("dados"),
         QStringLiteral("--web.listen-address=127.0.0.1:%1").arg(porta), QStringLiteral("--log.level=warn")});
    ASSERT_TRUE(prometheus.waitForStarted(30000));
    const auto saida = [&] { return QString::fromUtf8(prometheus.readAll()).toStdString(); };

    // The gauge of sensor 1 of site "sul", with the target's labels.
    QJsonArray amostra;
    ASSERT_TRUE(EsperarAte(
        [&] {
            amostra =
                Consultar(porta, QStringLiteral("arvalis_temperatura{site=\"sul\",sensor=\"1\"}")).toArray();
            return amostra.size() == 1;
        },
        120000))
        << saida();
    const QJsonObject serie = amostra[0].toObject();
    EXPECT_EQ(serie.value("metric").toObject().value("job").toString(), "arvalis");
    EXPECT_EQ(serie.value("metric").toObject().value("nome").toString().trimmed(), "Camara 1");
    EXPECT_EQ(serie.value("value").toArray().at(1).toString(), "22.5");

    // The silent sensor 2 of "norte" fires; nothing fires for "sul".
    const auto alertas = [&] {
        return QJsonDocument::fromJson(Get(porta, QStringLiteral("/api/v1/alerts")))
            .object()
            .value("data")
            .toObject()
            .value("alerts")
            .toArray();
    };
    ASSERT_TRUE(EsperarAte(
        [&] {
            for (const QJsonValue& a : alertas()) {
                const QJsonObject l = a.toObject().value("labels").toObject();
                if (l.value("alertname").toString() == "ArvalisSensorSemLeitura" &&
                    a.toObject().value("state").toString() == "firing" &&
                    l.value("site").toString() == "norte" && l.value("sensor").toString() == "2") {
                    return true;
                }
            }
            return false;
        },
        120000))
        << QJsonDocument(alertas()).toJson().toStdString();
    for (const QJsonValue& a : alertas()) {
        const QJsonObject l = a.toObject().value("labels").toObject();
        EXPECT_NE(l.value("site").toString(), "sul") << QJsonDocument(a.toObject()).toJson().toStdString();
        EXPECT_FALSE(a.toObject().value("annotations").toObject().value("summary").toString().isEmpty());
    }

    // Every dashboard query finds data with "All" selected (a counter's increase needs two scrapes).
    for (const QString& expr : ExpressoesPainel()) {
        EXPECT_TRUE(EsperarAte([&] { return !Consultar(porta, expr).toArray().isEmpty(); }, 60000))
            << expr.toStdString();
    }

    prometheus.terminate();
    EXPECT_TRUE(prometheus.waitForFinished(30000));
    EXPECT_EQ(norte.servico->Terminar(), 0);
    EXPECT_EQ(sul.servico->Terminar(), 0);
}

}  // namespace
