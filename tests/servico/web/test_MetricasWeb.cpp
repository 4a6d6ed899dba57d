/*
 * Tests the metrics endpoints. A small Prometheus text parser and a label lookup turn served text
 * back into numbers. A fixture starts the web server on a free port, publishes a fixed TMetricas
 * snapshot, and GetQt fetches /metrics and /api/leituras. Further tests call MetricasWeb directly
 * to check the range flags, label escaping, the silent-sensor gauge and the empty snapshot.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkProxy>
#include <QProcess>
#include <QStandardPaths>

#include "ApoioWeb.h"
#include "ClienteHttpTeste.h"
#include "FDMPaginaWeb.h"
#include "FaixaLeitura.h"
#include "MetricasWeb.h"
#include "PastaTeste.h"
#include "UntConfigIni.h"
#include "UntConst.h"

namespace {

// A sample of the Prometheus text format: metric name, labels, value.
struct TAmostra {
    QString nome;
    std::map<QString, QString> rotulos;
    double valor = 0;
};

// A small reader of the text format (exposition 0.0.4): comment lines, "name{l="v",...} value" with
// the three label escapes. Returns nullopt on any line it cannot read.
std::optional<QList<TAmostra>> LerTextoPrometheus(const QByteArray& texto) {
    // The samples are returned in text order. An empty result means the text held only comments or
    // blank lines.
    QList<TAmostra> amostras;
    for (const QByteArray& linhaBruta : texto.split('\n')) {
        const QString linha = QString::fromUtf8(linhaBruta);
        if (linha.isEmpty() || linha.startsWith('#')) {
            continue;
        }
        TAmostra a;
        qsizetype i = 0;
        // The name runs until the first character that is not a letter, digit, '_' or ':', so a
        // line starting with a space or '{' has no name and is rejected.
        while (i < linha.size() && (linha[i].isLetterOrNumber() || linha[i] == '_' || linha[i] == ':')) {
            a.nome += linha[i++];
        }
        if (a.nome.isEmpty()) {
            return std::nullopt;
        }
        if (i < linha.size() && linha[i] == '{') {
            ++i;
            while (i < linha.size() && linha[i] != '}') {
                QString chave;
                while (i < linha.size() && linha[i] != '=') {
                    chave += linha[i++];
                }
                // The key loop stops at '=' or at the end of the line, so either a missing '=' or
                // a missing opening quote ends here as unreadable.
                if (i + 1 >= linha.size() || linha[i + 1] != '"') {
                    return std::nullopt;
                }
                i += 2;
                QString valor;
                while (i < linha.size() && linha[i] != '"') {
                    if (linha[i] == '\\' && i + 1 < linha.size()) {
                        const QChar c = linha[++i];
                        valor += c == 'n' ? QChar('\n') : c;
                        if (c != 'n' && c != '\\' && c != '"') {
                            return std::nullopt;
                        }
                    } else {
                        valor += linha[i];
                    }
                    ++i;
                }
                // Reaching the end of the line without a closing quote, including after a trailing
                // backslash, rejects the line.
                if (i >= linha.size()) {
                    return std::nullopt;
                }
                ++i;  // closing quote
                // Keys are trimmed, so spaces after ',' are ignored, and a repeated key keeps its
                // last value.
                a.rotulos[chave.trimmed()] = valor;
                if (i < linha.size() && linha[i] == ',') {
                    ++i;
                }
            }
            if (i >= linha.size()) {
                return std::nullopt;
            }
            ++i;  // '}'
        }
        const QString resto = linha.mid(i).trimmed();
        // "NaN" is matched as text first, because a sensor without a usable reading is exported as
        // NaN.
        if (resto == QLatin1String("NaN")) {
            a.valor = std::nan("");
        } else {
            bool ok = false;
            a.valor = resto.toDouble(&ok);
            if (!ok) {
                return std::nullopt;
            }
        }
        amostras.append(a);
    }
    return amostras;
}

// Returns the first sample with this name whose labels include every requested pair. Extra labels
// on the sample are ignored, so an empty map matches the first sample of that name. For example,
// {"destino","banco"} picks the database line among the three arvalis_gravacao_falhas_total
// samples.
std::optional<double> Valor(const QList<TAmostra>& amostras, const QString& nome,
                            const std::map<QString, QString>& rotulos) {
    for (const TAmostra& a : amostras) {
        if (a.nome != nome) {
            continue;
        }
        bool todos = true;
        for (const auto& [k, v] : rotulos) {
            const auto it = a.rotulos.find(k);
            todos = todos && it != a.rotulos.end() && it->second == v;
        }
        if (todos) {
            return a.valor;
        }
    }
    return std::nullopt;
}

// Sets the raw and display texts to the same value. The limits vary with numero: sensor 2 gets a
// temperature range of -22..10 and a humidity range of 30..90.5, so each sensor's limit samples
// are distinct.
TLinhaLeitura Linha(int numero, const QString& nome, const QString& temperatura, const QString& umidade,
                    bool foraFaixa) {
    TLinhaLeitura l;
    l.Termometro = QString::number(numero);
    l.NomeSensor = nome;
    l.Temperatura = l.TemperaturaMostrar = temperatura;
    l.Umidade = l.UmidadeMostrar = umidade;
    // ForaFaixa is the dialer's flag. The exported range flags are computed from the limits
    // instead, as ForaDaFaixaPeloTesteDaPagina shows.
    l.ForaFaixa = foraFaixa ? QStringLiteral("S") : QStringLiteral("N");
    FaixaLeitura::DefinirLimites(l, -20 - numero, 8 + numero, 30, 90.5);
    return l;
}

class MetricasWebHttp : public ::testing::Test {
  protected:
    // The sensors cover a name with quotes and trailing padding, a name with a backslash and a
    // newline, and a sensor without a probe, so both outputs must escape and trim labels and
    // handle a missing value.
    void SetUp() override {
        // No proxy, so requests to the local port go straight to the test server.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        m_log.SetarCaminhoArquivo(m_pasta.Caminho());
        m_log.SetTipoArquivoLog(1);
        QDir(m_pasta.Caminho()).mkpath("wwwroot");
        m_parametros.tboWebServer = true;
        // Port 0 lets the server pick a free port, which PortaWebServer reports afterwards.
        m_parametros.tinPortaWeb = 0;
        m_parametros.tstPastaWeb = m_pasta.Arquivo("wwwroot");
        m_metricas.leituras = {
            Linha(1, "Camara \"A\"         ", FaixaLeitura::TextoNumero(-18.5),
                  FaixaLeitura::TextoNumero(71.0), false),
            Linha(2, "C:\\frio\nlinha 2", FaixaLeitura::TextoNumero(12.3), FaixaLeitura::TextoNumero(40.2),
                  true),
            Linha(3, "Sem sonda", UntConst::kValorSemSensor, UntConst::kValorSemSensor, false),
        };
        // 1'800'000'000 seconds must come back unchanged as the last-cycle timestamp.
        m_metricas.ultimoCiclo = QDateTime::fromSecsSinceEpoch(1'800'000'000);
        m_metricas.emailsEnviados = 4;
        m_metricas.emailsFalhos = 2;
        m_metricas.smsEnviados = 3;
        m_metricas.smsFalhos = 1;
        m_metricas.filaEmail = 5;
        // The five counters map in order to the database, file and event write failures and then
        // to the two log files, as the first HTTP test checks.
        m_metricas.falhas = TFalhasGravacao{7, 8, 9, 10, 11};
    }
    // Starts the server before publishing, so tests must change m_parametros before calling this.
    // Callers treat a returned 0 as a failed start.
    quint16 Iniciar() {
        m_web.StartWebServer(m_parametros);
        m_web.Metricas().Publicar(m_metricas);
        return m_web.PortaWebServer();
    }

    TPastaTeste m_pasta;
    TConfigIni m_log;
    TFDMPagWeb m_web{m_log};
    TParametrosServico m_parametros;
    TMetricas m_metricas;
};

TEST_F(MetricasWebHttp, TextoPrometheusTemOsValoresDaGrade) {
    const quint16 porta = Iniciar();
    ASSERT_NE(porta, 0);
    const TRespostaQt r = GetQt(porta, "/metrics");
    ASSERT_EQ(r.status, 200);
    EXPECT_TRUE(r.tipo.startsWith("text/plain; version=0.0.4"));
    const auto amostras = LerTextoPrometheus(r.corpo);
    ASSERT_TRUE(amostras.has_value()) << r.corpo.toStdString();

    for (const TLinhaLeitura& l : m_metricas.leituras) {
        // Labels carry the sensor number and the trimmed name; the padding of the first sensor's
        // name does not appear in the output.
        const std::map<QString, QString> rotulos{{"sensor", l.Termometro}, {"nome", l.NomeSensor.trimmed()}};
        const auto temperatura = Valor(*amostras, "arvalis_temperatura", rotulos);
        const auto umidade = Valor(*amostras, "arvalis_umidade", rotulos);
        ASSERT_TRUE(temperatura && umidade) << l.NomeSensor.toStdString();
        const auto esperadaT = FaixaLeitura::ValorLeitura(l.Temperatura);
        const auto esperadaU = FaixaLeitura::ValorLeitura(l.Umidade);
        // ValorLeitura gives no value for the no-probe sensor, which must then be exported as NaN
        // for both quantities.
        if (esperadaT) {
            EXPECT_DOUBLE_EQ(*temperatura, *esperadaT);
            EXPECT_DOUBLE_EQ(*umidade, *esperadaU);
        } else {
            EXPECT_TRUE(std::isnan(*temperatura));
            EXPECT_TRUE(std::isnan(*umidade));
        }
        EXPECT_EQ(Valor(*amostras, "arvalis_temperatura_minima", rotulos), l.TemperaturaMinima);
        EXPECT_EQ(Valor(*amostras, "arvalis_temperatura_maxima", rotulos), l.TemperaturaMaxima);
        EXPECT_EQ(Valor(*amostras, "arvalis_umidade_minima", rotulos), l.UmidadeMinima);
        EXPECT_EQ(Valor(*amostras, "arvalis_umidade_maxima", rotulos), l.UmidadeMaxima);
        auto comGrandeza = rotulos;
        comGrandeza["grandeza"] = "temperatura";
        // Only the temperature flag is checked here; the humidity flag depends on alertarUmidade,
        // which this fixture leaves at its default.
        EXPECT_EQ(Valor(*amostras, "arvalis_fora_faixa", comGrandeza),
                  FaixaLeitura::TemperaturaForaDaFaixa(l) ? 1.0 : 0.0);
    }
    EXPECT_EQ(Valor(*amostras, "arvalis_ultimo_ciclo_timestamp_segundos", {}), 1'800'000'000.0);
    EXPECT_EQ(Valor(*amostras, "arvalis_emails_enviados_total", {}), 4.0);
    EXPECT_EQ(Valor(*amostras, "arvalis_emails_falhos_total", {}), 2.0);
    EXPECT_EQ(Valor(*amostras, "arvalis_sms_enviados_total", {}), 3.0);
    EXPECT_EQ(Valor(*amostras, "arvalis_sms_falhos_total", {}), 1.0);
    EXPECT_EQ(Valor(*amostras, "arvalis_fila_email", {}), 5.0);
    EXPECT_EQ(Valor(*amostras, "arvalis_gravacao_falhas_total", {{"destino", "banco"}}), 7.0);
    EXPECT_EQ(Valor(*amostras, "arvalis_gravacao_falhas_total", {{"destino", "arquivo"}}), 8.0);
    EXPECT_EQ(Valor(*amostras, "arvalis_gravacao_falhas_total", {{"destino", "evento"}}), 9.0);
    EXPECT_EQ(Valor(*amostras, "arvalis_log_falhas_total", {{"arquivo", "LOGSERVER.txt"}}), 10.0);
    EXPECT_EQ(Valor(*amostras, "arvalis_log_falhas_total", {{"arquivo", "LogSocks.txt"}}), 11.0);
}

TEST_F(MetricasWebHttp, JsonTemOMesmoConteudo) {
    const quint16 porta = Iniciar();
    ASSERT_NE(porta, 0);
    const TRespostaQt r = GetQt(porta, "/api/leituras");
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.tipo, "application/json");
    QJsonParseError erro;
    // Sensors appear in the same order as leituras. A missing reading is JSON null rather than a
    // number.
    const QJsonObject raiz = QJsonDocument::fromJson(r.corpo, &erro).object();
    ASSERT_EQ(erro.error, QJsonParseError::NoError) << r.corpo.toStdString();
    const QJsonArray sensores = raiz["sensores"].toArray();
    ASSERT_EQ(sensores.size(), m_metricas.leituras.size());
    for (qsizetype i = 0; i < sensores.size(); ++i) {
        const QJsonObject s = sensores[i].toObject();
        const TLinhaLeitura& l = m_metricas.leituras[i];
        EXPECT_EQ(s["sensor"].toInt(), l.Termometro.toInt());
        EXPECT_EQ(s["nome"].toString(), l.NomeSensor.trimmed());
        const auto t = FaixaLeitura::ValorLeitura(l.Temperatura);
        if (t) {
            EXPECT_DOUBLE_EQ(s["temperatura"].toDouble(), *t);
        } else {
            EXPECT_TRUE(s["temperatura"].isNull());
        }
        EXPECT_EQ(s["temperaturaMaxima"].toDouble(), l.TemperaturaMaxima);
        EXPECT_EQ(s["foraFaixaTemperatura"].toBool(), FaixaLeitura::TemperaturaForaDaFaixa(l));
    }
    EXPECT_EQ(raiz["ultimoCicloSegundos"].toDouble(), 1'800'000'000.0);
    EXPECT_EQ(raiz["emailsFalhos"].toDouble(), 2.0);
    EXPECT_EQ(raiz["filaEmail"].toDouble(), 5.0);
    EXPECT_EQ(raiz["gravacaoFalhas"].toObject()["banco"].toDouble(), 7.0);
    EXPECT_EQ(raiz["gravacaoFalhas"].toObject()["evento"].toDouble(), 9.0);
    EXPECT_EQ(raiz["logFalhas"].toObject()["LOGSERVER.txt"].toDouble(), 10.0);
}

TEST_F(MetricasWebHttp, SeguemAAutenticacaoDoServidor) {
    m_parametros.tboAutServidorWWW = true;
    m_parametros.tstUsuarioWWW = "operador";
    m_parametros.tstSenhaWWW = "s3cr3t";
    const quint16 porta = Iniciar();
    ASSERT_NE(porta, 0);
    for (const char* caminho : {"/metrics", "/api/leituras"}) {
        // No header, a wrong password and the right one must give 401, 401 and 200 on both paths.
        EXPECT_EQ(GetQt(porta, caminho).status, 401) << caminho;
        EXPECT_EQ(GetQt(porta, caminho, "Basic " + QByteArray("operador:errada").toBase64()).status, 401);
        EXPECT_EQ(GetQt(porta, caminho, "Basic " + QByteArray("operador:s3cr3t").toBase64()).status, 200);
    }
}

// A request while the page is being rewritten waits for the lock like any other and is then answered
// from the last published cycle, never from the page file.
TEST_F(MetricasWebHttp, DuranteARegravacaoDaPagina) {
    TLimitesWeb limites;
    // The 200 ms page wait bounds how long the blocked request can wait for the lock.
    limites.esperaPagina = std::chrono::milliseconds(200);
    m_web.DefinirLimites(limites);
    const quint16 porta = Iniciar();
    ASSERT_NE(porta, 0);
    // The flag is set only around this one request and cleared right after, so it cannot hold up
    // later requests.
    m_web.tboBloquearLerPaginaWeb = true;
    const TRespostaQt r = GetQt(porta, "/metrics");
    m_web.tboBloquearLerPaginaWeb = false;
    ASSERT_EQ(r.status, 200);
    const auto amostras = LerTextoPrometheus(r.corpo);
    ASSERT_TRUE(amostras.has_value());
    EXPECT_EQ(Valor(*amostras, "arvalis_fila_email", {}), 5.0);
}

// What a Prometheus server does with the page: "promtool check metrics" (Debian's prometheus package)
// reads the served text and finds nothing to complain about, names with quotes, backslashes, line
// breaks, accents and padding included.
TEST_F(MetricasWebHttp, PromtoolAceitaOTexto) {
    const QString promtool = QStandardPaths::findExecutable("promtool");
    if (promtool.isEmpty()) {
        GTEST_SKIP() << "promtool não instalado (pacote prometheus)";
    }
    // The fourth sensor's temperature is written with the process decimal point, so it parses
    // under any locale. Its humidity is the no-reading-yet value and is exported as NaN.
    m_metricas.leituras.append(Linha(4, QString::fromUtf8("Câmara fria         "),
                                     "38" + QLocale().decimalPoint() + "0", UntConst::kValorSemLeitura,
                                     false));
    const quint16 porta = Iniciar();
    ASSERT_NE(porta, 0);
    const TRespostaQt r = GetQt(porta, "/metrics");
    ASSERT_EQ(r.status, 200);
    QProcess verificacao;
    verificacao.setProcessChannelMode(QProcess::MergedChannels);
    verificacao.start(promtool, {"check", "metrics"});
    ASSERT_TRUE(verificacao.waitForStarted(30000));
    // promtool reads the metrics from standard input, so closing the write channel gives it end of
    // file; without it waitForFinished would time out.
    verificacao.write(r.corpo);
    verificacao.closeWriteChannel();
    ASSERT_TRUE(verificacao.waitForFinished(60000));
    const QByteArray saida = verificacao.readAll();
    EXPECT_EQ(verificacao.exitCode(), 0) << saida.toStdString() << "\n" << r.corpo.toStdString();
    // The output must be empty, so lint warnings fail the test as well as a non-zero exit code.
    EXPECT_TRUE(saida.trimmed().isEmpty()) << saida.toStdString();
    // The accented name stays UTF-8 in the label and its trailing padding is trimmed.
    EXPECT_TRUE(r.corpo.contains(QString::fromUtf8("nome=\"Câmara fria\"}").toUtf8()))
        << r.corpo.toStdString();
}

// Regression: the flag came from the dialer step (off by default), so /metrics and /api/leituras said
// "in range" for 38 °C against a 30 °C maximum while the status page showed it red. Both now use the
// range test of the page and the alerts: at or beyond a limit, humidity only with its alerts on.
TEST(MetricasWeb, ForaDaFaixaPeloTesteDaPagina) {
    const auto numero = [](double v) { return FaixaLeitura::TextoNumero(v); };
    const struct {
        const char* caso;
        QString temperatura;
        QString umidade;
        bool flagDiscador;  // ForaFaixa as the dialer step left it
        bool alertarUmidade;
        double foraTemperatura;
        double foraUmidade;
    } casos[] = {
        {"acima do maximo, discador desligado", numero(38.0), numero(60), false, true, 1, 0},
        {"no maximo", numero(30.0), numero(60), false, true, 1, 0},
        {"no minimo", numero(18.0), numero(60), false, true, 1, 0},
        {"dentro, flag antiga do discador", numero(25.0), numero(60), true, true, 0, 0},
        {"sem leitura", UntConst::kValorSemSensor, UntConst::kValorSemSensor, true, true, 0, 0},
        {"umidade acima com alerta de umidade", numero(25.0), numero(85), false, true, 0, 1},
        {"umidade acima sem alerta de umidade", numero(25.0), numero(85), false, false, 0, 0},
    };
    for (const auto& c : casos) {
        TLinhaLeitura l;
        l.Termometro = "3";
        l.NomeSensor = "Camara fria         ";
        l.Temperatura = l.TemperaturaMostrar = c.temperatura;
        l.Umidade = l.UmidadeMostrar = c.umidade;
        // ForaFaixa and ForaFaixaUmidade both take the case's dialer flag.
        l.ForaFaixa = l.ForaFaixaUmidade = c.flagDiscador ? "S" : "N";
        FaixaLeitura::DefinirLimites(l, 18, 30, 40, 80);
        TMetricas m;
        m.leituras = {l};
        m.alertarUmidade = c.alertarUmidade;

        const auto amostras = LerTextoPrometheus(MetricasWeb::TextoPrometheus(m));
        ASSERT_TRUE(amostras.has_value()) << c.caso;
        const std::map<QString, QString> rotulos{{"sensor", "3"}, {"nome", "Camara fria"}};
        auto t = rotulos;
        t["grandeza"] = "temperatura";
        auto u = rotulos;
        u["grandeza"] = "umidade";
        EXPECT_EQ(Valor(*amostras, "arvalis_fora_faixa", t), c.foraTemperatura) << c.caso;
        EXPECT_EQ(Valor(*amostras, "arvalis_fora_faixa", u), c.foraUmidade) << c.caso;

        // The JSON booleans must agree with the text gauges, and the name is trimmed in both
        // outputs.
        const QJsonObject s =
            QJsonDocument::fromJson(MetricasWeb::Json(m)).object()["sensores"][0].toObject();
        EXPECT_EQ(s["foraFaixaTemperatura"].toBool(), c.foraTemperatura == 1) << c.caso;
        EXPECT_EQ(s["foraFaixaUmidade"].toBool(), c.foraUmidade == 1) << c.caso;
        EXPECT_EQ(s["nome"].toString(), "Camara fria") << c.caso;
    }
}

TEST(MetricasWeb, RotulosEscapados) {
    struct Caso {
        QString nome;
        QString esperado;
    };
    // Backslash becomes \\, a double quote \" and a newline \n; non-ASCII text passes unchanged.
    // The fifth case (backslash, quote, newline) turns three characters into six.
    const Caso casos[] = {
        {"Camara 1", "Camara 1"},  {"a\"b", "a\\\"b"},
        {"c:\\x", "c:\\\\x"},      {"l1\nl2", "l1\\nl2"},
        {"\\\"\n", "\\\\\\\"\\n"}, {QString::fromUtf8("Câmara fria"), QString::fromUtf8("Câmara fria")},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(MetricasWeb::EscaparRotulo(c.nome), c.esperado) << c.nome.toStdString();
    }
}

// The silent-sensor gauge follows the service's own silent state: only a monitored sensor without an
// answer ("999997") is silent; not monitored and not yet read are NaN as well, but not silent.
TEST(MetricasWeb, SemLeituraSoParaOSensorQueNaoRespondeu) {
    const struct {
        QString temperatura;
        double semLeitura;
    } casos[] = {
        {FaixaLeitura::TextoNumero(4.5), 0},
        {UntConst::kValorSemSensor, 1},
        {UntConst::kValorNaoMonitorado, 0},
        {UntConst::kValorSemLeitura, 0},
    };
    // Sensors 1 to 4 each take one temperature case, with humidity fixed at 50, so only the
    // temperature text varies. Only kValorSemSensor gives 1.
    TMetricas m;
    for (int i = 0; i < 4; ++i) {
        m.leituras.append(Linha(i + 1, QStringLiteral("S%1").arg(i + 1), casos[i].temperatura,
                                FaixaLeitura::TextoNumero(50), false));
    }
    const auto amostras = LerTextoPrometheus(MetricasWeb::TextoPrometheus(m));
    ASSERT_TRUE(amostras.has_value());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Valor(*amostras, "arvalis_sem_leitura", {{"sensor", QString::number(i + 1)}}),
                  casos[i].semLeitura)
            << casos[i].temperatura.toStdString();
    }
}

// Before the first cycle: no sensor samples, the cycle time 0 and JSON null; the text still parses.
TEST(MetricasWeb, AntesDoPrimeiroCiclo) {
    // A default-constructed snapshot has no sensors. The lookup with no labels therefore finds no
    // arvalis_temperatura sample at all, while the cycle gauge is still present with the value 0.
    const TMetricas vazio;
    const auto amostras = LerTextoPrometheus(MetricasWeb::TextoPrometheus(vazio));
    ASSERT_TRUE(amostras.has_value());
    EXPECT_EQ(Valor(*amostras, "arvalis_ultimo_ciclo_timestamp_segundos", {}), 0.0);
    EXPECT_FALSE(Valor(*amostras, "arvalis_temperatura", {}).has_value());
    EXPECT_TRUE(QJsonDocument::fromJson(MetricasWeb::Json(vazio)).object()["ultimoCiclo"].isNull());
}

}  // namespace
