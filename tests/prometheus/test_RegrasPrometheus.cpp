// The shipped alert rules, example configuration and Grafana dashboard, checked with Debian's promtool.
#include <set>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ApoioPrometheus.h"
#include "PastaTeste.h"

namespace {

using namespace ApoioPrometheus;

TEST(RegrasPrometheus, PromtoolConfereAsRegras) {
    const TSaida r = Rodar(kPromtool, {QStringLiteral("check"), QStringLiteral("rules"), kRegras});
    EXPECT_EQ(r.codigo, 0) << r.texto.toStdString();
    EXPECT_TRUE(r.texto.contains(QStringLiteral("SUCCESS: 5 rules found"))) << r.texto.toStdString();
}

// Every alert fires on its synthetic series and stays quiet on the others (arvalis-regras-teste.yml).
TEST(RegrasPrometheus, CadaAlertaDisparaEFicaQuietoNasSeriesSinteticas) {
    const TSaida r = Rodar(kPromtool, {QStringLiteral("test"), QStringLiteral("rules"), kTesteRegras});
    EXPECT_EQ(r.codigo, 0) << r.texto.toStdString();
}

// Every alert carries the labels a receiver routes on and a summary in Portuguese.
TEST(RegrasPrometheus, TodoAlertaTemSiteSensorEResumo) {
    const QString texto = QString::fromUtf8(LerArquivo(kRegras));
    const QStringList blocos = texto.split(QStringLiteral("      - alert: ")).mid(1);
    ASSERT_EQ(blocos.size(), 5);
    for (const QString& bloco : blocos) {
        const QString nome = bloco.section('\n', 0, 0);
        EXPECT_TRUE(bloco.contains(QStringLiteral("{{ $labels.site }}"))) << nome.toStdString();
        // "sensor" comes from the series (per-sensor alerts) or is set to "todos" (the whole site).
        EXPECT_TRUE(bloco.contains(QStringLiteral("{{ $labels.sensor }}")) ||
                    bloco.contains(QStringLiteral("sensor: todos")))
            << nome.toStdString();
        EXPECT_TRUE(bloco.contains(QStringLiteral("summary: \""))) << nome.toStdString();
    }
}

// The example scrape configuration is valid as shipped (its rule file path pointed at the source).
TEST(RegrasPrometheus, ConfiguracaoDeExemploValida) {
    TPastaTeste pasta;
    QByteArray exemplo = LerArquivo(kExemplo);
    ASSERT_TRUE(exemplo.contains("/usr/share/arvalis/prometheus/arvalis-regras.yml"));
    exemplo.replace("/usr/share/arvalis/prometheus/arvalis-regras.yml", kRegras.toUtf8());
    pasta.Gravar(QStringLiteral("prometheus.yml"), exemplo);
    const TSaida r = Rodar(
        kPromtool, {QStringLiteral("check"), QStringLiteral("config"), pasta.Arquivo("prometheus.yml")});
    EXPECT_EQ(r.codigo, 0) << r.texto.toStdString();
}

// What Grafana needs to import and draw the dashboard: the top fields, panels with unique ids, a known
// type, a place on the 24-column grid that overlaps no other panel, a Prometheus data source given by
// the dashboard's variable, and queries with unique refIds that use only defined variables.
TEST(PainelGrafana, TemOQueOGrafanaPrecisa) {
    QJsonParseError erro;
    const QJsonObject painel = QJsonDocument::fromJson(LerArquivo(kPainel), &erro).object();
    ASSERT_EQ(erro.error, QJsonParseError::NoError) << erro.errorString().toStdString();
    EXPECT_FALSE(painel.value("title").toString().isEmpty());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{1,40}$"))
                    .match(painel.value("uid").toString())
                    .hasMatch());
    EXPECT_GE(painel.value("schemaVersion").toInt(), 30);
    EXPECT_TRUE(painel.value("time").toObject().contains("from"));

    std::set<QString> variaveis;
    for (const QJsonValue& v : painel.value("templating").toObject().value("list").toArray()) {
        const QJsonObject o = v.toObject();
        EXPECT_FALSE(o.value("name").toString().isEmpty());
        EXPECT_TRUE(o.value("type").toString() == "datasource" || o.value("type").toString() == "query");
        variaveis.insert(o.value("name").toString());
    }
    EXPECT_TRUE(variaveis.count("datasource") && variaveis.count("site") && variaveis.count("sensor"));

    const std::set<QString> tipos{"timeseries", "stat", "gauge", "table", "bargauge", "text", "row"};
    const QJsonArray paineis = painel.value("panels").toArray();
    ASSERT_GE(paineis.size(), 6);
    std::set<int> ids;
    QList<QRect> lugares;
    static const QRegularExpression usoVariavel(QStringLiteral(R"(\$\{?([A-Za-z_]\w*)\}?)"));
    for (const QJsonValue& v : paineis) {
        const QJsonObject p = v.toObject();
        const std::string titulo = p.value("title").toString().toStdString();
        EXPECT_FALSE(titulo.empty());
        EXPECT_TRUE(ids.insert(p.value("id").toInt(-1)).second) << titulo;
        EXPECT_TRUE(tipos.count(p.value("type").toString())) << titulo;
        const QJsonObject g = p.value("gridPos").toObject();
        const QRect lugar(g.value("x").toInt(-1), g.value("y").toInt(-1), g.value("w").toInt(0),
                          g.value("h").toInt(0));
        EXPECT_TRUE(lugar.x() >= 0 && lugar.y() >= 0 && lugar.width() > 0 && lugar.height() > 0 &&
                    lugar.x() + lugar.width() <= 24)
            << titulo;
        for (const QRect& outro : lugares) {
            EXPECT_FALSE(lugar.intersects(outro)) << titulo;
        }
        lugares << lugar;
        const QJsonObject fonte = p.value("datasource").toObject();
        EXPECT_EQ(fonte.value("type").toString(), "prometheus") << titulo;
        EXPECT_EQ(fonte.value("uid").toString(), "${datasource}") << titulo;
        std::set<QString> refs;
        const QJsonArray alvos = p.value("targets").toArray();
        EXPECT_FALSE(alvos.isEmpty()) << titulo;
        for (const QJsonValue& a : alvos) {
            const QJsonObject alvo = a.toObject();
            EXPECT_TRUE(refs.insert(alvo.value("refId").toString()).second) << titulo;
            const QString expr = alvo.value("expr").toString();
            EXPECT_FALSE(expr.isEmpty()) << titulo;
            for (auto it = usoVariavel.globalMatch(expr); it.hasNext();) {
                const QString nome = it.next().captured(1);
                EXPECT_TRUE(variaveis.count(nome) || nome.startsWith(QLatin1String("__")))
                    << titulo << ": $" << nome.toStdString();
            }
        }
    }
}

// Every query of the dashboard is valid PromQL: promtool checks them as the expressions of a rules file.
TEST(PainelGrafana, ConsultasSaoPromQLValidas) {
    const QStringList expressoes = ExpressoesPainel();
    ASSERT_FALSE(expressoes.isEmpty());
    QByteArray regras = "groups:\n  - name: painel\n    rules:\n";
    for (int i = 0; i < expressoes.size(); ++i) {
        const QString expr = QString(expressoes[i]).replace('\'', QStringLiteral("''"));
        regras += QStringLiteral("      - record: painel:consulta%1\n        expr: '%2'\n")
                      .arg(i)
                      .arg(expr)
                      .toUtf8();
    }
    TPastaTeste pasta;
    pasta.Gravar(QStringLiteral("painel.yml"), regras);
    const TSaida r =
        Rodar(kPromtool, {QStringLiteral("check"), QStringLiteral("rules"), pasta.Arquivo("painel.yml")});
    EXPECT_EQ(r.codigo, 0) << r.texto.toStdString() << regras.toStdString();
}

}  // namespace
