/*
 * Implements the metrics panel and the two machine-readable renderings of TMetricas. The worker's
 * Publicar and the server's Copiar exchange whole values under one mutex, so a request sees one
 * cycle's state or the next, never a mix. TextoPrometheus writes the text exposition format family
 * by family through TFamilia, which puts the HELP and TYPE lines on a shared buffer and then
 * appends samples. Json builds one object per sensor plus the counters. Both turn reading texts
 * into numbers through FaixaLeitura::ValorLeitura, a sentinel becoming NaN or null, and take the
 * out-of-range flags from FaixaLeitura.
 */
#include "MetricasWeb.h"

#include <cmath>
#include <optional>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "FaixaLeitura.h"
#include "UntConst.h"

void TPainelMetricas::Publicar(const TMetricas& metricas) {
    // The whole struct is replaced in one assignment under the lock, so Copiar never returns a
    // half-updated cycle.
    std::lock_guard trava(m_mutex);
    m_metricas = metricas;
}

TMetricas TPainelMetricas::Copiar() const {
    std::lock_guard trava(m_mutex);
    return m_metricas;
}

namespace MetricasWeb {

namespace {

// The text format spells a missing value as "NaN"; other values use up to 15 significant digits,
// so 21.5 gives "21.5" and 1e20 gives "1e+20".
QByteArray Numero(double valor) {
    if (std::isnan(valor)) {
        return "NaN";
    }
    return QByteArray::number(valor, 'g', 15);
}

// Any reading text that ValorLeitura does not accept, such as a sentinel, becomes NaN.
double ValorOuNaN(const QString& texto) {
    const std::optional<double> v = FaixaLeitura::ValorLeitura(texto);
    return v ? *v : std::nan("");
}

// One metric family: its HELP and TYPE lines, then one sample per sensor.
class TFamilia {
  public:
    // The header is written at construction, so families appear in construction order, and each
    // family's samples must be added before the next TFamilia is built on the same buffer; the
    // object holds a reference to saida and must not outlive it.
    TFamilia(QByteArray& saida, const char* nome, const char* ajuda, const char* tipo = "gauge")
        : m_saida(saida), m_nome(nome) {
        m_saida += "# HELP " + m_nome + ' ' + ajuda + "\n# TYPE " + m_nome + ' ' + tipo + '\n';
    }
    // Example: name "arvalis_umidade", labels sensor="3",nome="Camara", value 55 give the line
    // arvalis_umidade{sensor="3",nome="Camara"} 55; empty labels drop the braces.
    void Amostra(const QByteArray& rotulos, double valor) {
        m_saida +=
            m_nome + (rotulos.isEmpty() ? QByteArray() : '{' + rotulos + '}') + ' ' + Numero(valor) + '\n';
    }

  private:
    QByteArray& m_saida;
    QByteArray m_nome;
};

// The name as shown: NOMESENSOR is a blank-padded CHAR column.
QString Nome(const TLinhaLeitura& l) {
    return l.NomeSensor.trimmed();
}

// Both sensor number and name are trimmed and escaped; "extra" is appended as it is, so callers
// pass ready-made label text such as grandeza="umidade".
QByteArray Rotulos(const TLinhaLeitura& l, const char* extra = nullptr) {
    QByteArray r = "sensor=\"" + EscaparRotulo(l.Termometro.trimmed()).toUtf8() + "\",nome=\"" +
                   EscaparRotulo(Nome(l)).toUtf8() + '"';
    if (extra) {
        r += ',' + QByteArray(extra);
    }
    return r;
}

// An invalid moment gives 0, the value the HELP text promises before the first cycle.
double Segundos(const QDateTime& momento) {
    return momento.isValid() ? double(momento.toSecsSinceEpoch()) : 0.0;
}

QJsonValue ValorJson(const QString& texto) {
    const std::optional<double> v = FaixaLeitura::ValorLeitura(texto);
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

}  // namespace

// Works one character at a time, so an inserted backslash is never escaped again: a"b becomes a\"b
// and a\b becomes a\\b; carriage returns and all other characters pass unchanged.
QString EscaparRotulo(const QString& valor) {
    QString s;
    s.reserve(valor.size());
    for (QChar c : valor) {
        if (c == QLatin1Char('\\')) {
            s += QLatin1String("\\\\");
        } else if (c == QLatin1Char('"')) {
            s += QLatin1String("\\\"");
        } else if (c == QLatin1Char('\n')) {
            s += QLatin1String("\\n");
        } else {
            s += c;
        }
    }
    return s;
}

// The six per-sensor gauges come from the table, each family listing every sensor, so n sensors
// give n samples per gauge and 2n in arvalis_fora_faixa; with no sensors each family still gets
// its HELP and TYPE lines.
QByteArray TextoPrometheus(const TMetricas& m) {
    QByteArray s;
    struct Grandeza {
        const char* nome;
        const char* ajuda;
        double (*valor)(const TLinhaLeitura&);
    };
    const Grandeza grandezas[] = {
        {"arvalis_temperatura", "Ultima temperatura lida (NaN sem leitura).",
         [](const TLinhaLeitura& l) { return ValorOuNaN(l.Temperatura); }},
        {"arvalis_umidade", "Ultima umidade lida (NaN sem leitura).",
         [](const TLinhaLeitura& l) { return ValorOuNaN(l.Umidade); }},
        {"arvalis_temperatura_minima", "Limite inferior de temperatura.",
         [](const TLinhaLeitura& l) { return l.TemperaturaMinima; }},
        {"arvalis_temperatura_maxima", "Limite superior de temperatura.",
         [](const TLinhaLeitura& l) { return l.TemperaturaMaxima; }},
        {"arvalis_umidade_minima", "Limite inferior de umidade.",
         [](const TLinhaLeitura& l) { return l.UmidadeMinima; }},
        {"arvalis_umidade_maxima", "Limite superior de umidade.",
         [](const TLinhaLeitura& l) { return l.UmidadeMaxima; }},
    };
    for (const Grandeza& g : grandezas) {
        TFamilia f(s, g.nome, g.ajuda);
        for (const TLinhaLeitura& l : m.leituras) {
            f.Amostra(Rotulos(l), g.valor(l));
        }
    }
    {
        TFamilia f(s, "arvalis_fora_faixa",
                   "1 quando a leitura esta no limite ou alem dele, como na pagina de status.");
        for (const TLinhaLeitura& l : m.leituras) {
            // Two samples per sensor, told apart by the grandeza label; the humidity test honours
            // alertarUmidade while the temperature test takes no switch.
            f.Amostra(Rotulos(l, "grandeza=\"temperatura\""),
                      FaixaLeitura::TemperaturaForaDaFaixa(l) ? 1 : 0);
            f.Amostra(Rotulos(l, "grandeza=\"umidade\""),
                      FaixaLeitura::UmidadeForaDaFaixa(l, m.alertarUmidade) ? 1 : 0);
        }
    }
    {
        // The service's own silent-sensor state: a monitored sensor that gave no reading ("999997"); a
        // sensor not monitored or not read since the last load is not silent (both are NaN above).
        TFamilia f(s, "arvalis_sem_leitura", "1 quando o sensor monitorado nao deu leitura no ultimo ciclo.");
        for (const TLinhaLeitura& l : m.leituras) {
            // Only the raw temperature text is compared with the sentinel; the humidity text plays
            // no part here.
            f.Amostra(Rotulos(l), l.Temperatura == QLatin1String(UntConst::kValorSemSensor) ? 1 : 0);
        }
    }
    // A temporary family holding a single unlabeled sample; the same pattern serves the counters
    // below.
    TFamilia(s, "arvalis_ultimo_ciclo_timestamp_segundos",
             "Fim do ultimo ciclo de monitoramento completo (segundos desde 1970, 0 antes do primeiro).")
        .Amostra({}, Segundos(m.ultimoCiclo));
    TFamilia(s, "arvalis_emails_enviados_total", "E-mails aceitos pelo servidor SMTP.", "counter")
        .Amostra({}, double(m.emailsEnviados));
    TFamilia(s, "arvalis_emails_falhos_total", "Conversas SMTP que falharam.", "counter")
        .Amostra({}, double(m.emailsFalhos));
    TFamilia(s, "arvalis_sms_enviados_total", "SMS entregues ao provedor.", "counter")
        .Amostra({}, double(m.smsEnviados));
    TFamilia(s, "arvalis_sms_falhos_total", "SMS que nao puderam ser entregues ao provedor.", "counter")
        .Amostra({}, double(m.smsFalhos));
    TFamilia(s, "arvalis_fila_email", "E-mails aguardando envio.").Amostra({}, double(m.filaEmail));
    {
        TFamilia f(s, "arvalis_gravacao_falhas_total",
                   "Gravacoes que falharam (leituras no banco, linhas dos arquivos mensais, eventos).",
                   "counter");
        // One family with three samples, split by the destino label, rather than three families.
        f.Amostra("destino=\"banco\"", double(m.falhas.leiturasBanco));
        f.Amostra("destino=\"arquivo\"", double(m.falhas.linhasArquivo));
        f.Amostra("destino=\"evento\"", double(m.falhas.eventos));
    }
    {
        TFamilia f(s, "arvalis_log_falhas_total", "Linhas que nao puderam ser gravadas no log.", "counter");
        f.Amostra("arquivo=\"LOGSERVER.txt\"", double(m.falhas.log));
        f.Amostra("arquivo=\"LogSocks.txt\"", double(m.falhas.logSocks));
    }
    return s;
}

// The sensor number is the trimmed Termometro text read with toInt, which yields 0 for text that
// is not an integer.
QByteArray Json(const TMetricas& m) {
    QJsonArray sensores;
    for (const TLinhaLeitura& l : m.leituras) {
        sensores.append(QJsonObject{
            {"sensor", l.Termometro.trimmed().toInt()},
            {"nome", Nome(l)},
            {"temperatura", ValorJson(l.Temperatura)},
            {"umidade", ValorJson(l.Umidade)},
            {"temperaturaTexto", l.TemperaturaMostrar},
            {"umidadeTexto", l.UmidadeMostrar},
            {"temperaturaMinima", l.TemperaturaMinima},
            {"temperaturaMaxima", l.TemperaturaMaxima},
            {"umidadeMinima", l.UmidadeMinima},
            {"umidadeMaxima", l.UmidadeMaxima},
            {"foraFaixaTemperatura", FaixaLeitura::TemperaturaForaDaFaixa(l)},
            {"foraFaixaUmidade", FaixaLeitura::UmidadeForaDaFaixa(l, m.alertarUmidade)},
        });
    }
    // The cycle end appears twice: as an ISO string, null before the first cycle, and as seconds,
    // 0 before the first cycle.
    const QJsonObject raiz{
        {"sensores", sensores},
        {"ultimoCiclo", m.ultimoCiclo.isValid() ? QJsonValue(m.ultimoCiclo.toString(Qt::ISODate))
                                                : QJsonValue(QJsonValue::Null)},
        {"ultimoCicloSegundos", Segundos(m.ultimoCiclo)},
        {"emailsEnviados", double(m.emailsEnviados)},
        {"emailsFalhos", double(m.emailsFalhos)},
        {"smsEnviados", double(m.smsEnviados)},
        {"smsFalhos", double(m.smsFalhos)},
        {"filaEmail", double(m.filaEmail)},
        {"gravacaoFalhas", QJsonObject{{"banco", double(m.falhas.leiturasBanco)},
                                       {"arquivo", double(m.falhas.linhasArquivo)},
                                       {"evento", double(m.falhas.eventos)}}},
        {"logFalhas",
         QJsonObject{{"LOGSERVER.txt", double(m.falhas.log)}, {"LogSocks.txt", double(m.falhas.logSocks)}}},
    };
    // Compact gives a single line without indentation.
    return QJsonDocument(raiz).toJson(QJsonDocument::Compact);
}

}  // namespace MetricasWeb
