/*
 * Writes Zenvia's send-sms JSON body by hand, posts it through the synchronous HTTP client and
 * parses the JSON answer into TSendSmsResponse. TextoJson and TObjetoJson build an ASCII body
 * whose members appear in the order they are added. ComoTexto turns whatever JSON type Zenvia
 * gives an answer member into text. SendSMS records the HTTP status before anything can throw.
 */
#include "ZenviaSMS.h"

#include <stdexcept>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "ClienteHttpSincrono.h"

namespace {

// A JSON string literal: quotes, backslashes and control characters escaped, everything outside
// ASCII as \uXXXX (UTF-16 units), so the body is plain ASCII in any code page.
QByteArray TextoJson(const QString& valor) {
    static const char* hex = "0123456789abcdef";
    QByteArray s("\"");
    for (const QChar c : valor) {
        const char16_t u = c.unicode();
        if (u == '"' || u == '\\') {
            s += '\\';
            s += static_cast<char>(u);
        } else if (u == '\n') {
            s += "\\n";
        } else if (u == '\r') {
            s += "\\r";
        } else if (u == '\t') {
            s += "\\t";
        } else if (u < 0x20 || u > 0x7E) {
            s += "\\u";
            s += hex[(u >> 12) & 0xF];
            s += hex[(u >> 8) & 0xF];
            s += hex[(u >> 4) & 0xF];
            s += hex[u & 0xF];
        } else {
            s += static_cast<char>(u);
        }
    }
    return s + '"';
}

// Members are written in the order they are added.
class TObjetoJson {
  public:
    TObjetoJson& Membro(const char* nome, const QByteArray& valorJson) {
        // The comma goes only before the second and later members. Texto("a","x") then
        // Texto("b","y") gives "a":"x","b":"y", which Json wraps in braces. An object with no
        // members gives "{}".
        m_texto += (m_texto.isEmpty() ? "" : ",") + TextoJson(QLatin1String(nome)) + ':' + valorJson;
        return *this;
    }
    TObjetoJson& Texto(const char* nome, const QString& valor) { return Membro(nome, TextoJson(valor)); }
    QByteArray Json() const { return '{' + m_texto + '}'; }

  private:
    QByteArray m_texto;
};

QString ComoTexto(const QJsonValue& v) {
    switch (v.type()) {
        case QJsonValue::String:
            return v.toString();
        case QJsonValue::Double: {
            const double d = v.toDouble();
            // A whole number prints without a fraction, so 5.0 gives "5". Other values are printed
            // with up to 17 significant digits.
            return d == static_cast<double>(static_cast<qint64>(d)) ? QString::number(static_cast<qint64>(d))
                                                                    : QString::number(d, 'g', 17);
        }
        case QJsonValue::Bool:
            return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QJsonValue::Object:
            return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
        case QJsonValue::Array:
            return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
        // Null and undefined members become empty text. LerResposta's presence check still accepts
        // them.
        default:
            return {};
    }
}

}  // namespace

TZenviaSMS::TZenviaSMS(const QString& chave, const QString& enderecoBase, const TClienteHttpSincrono& http)
    : m_chave(chave), m_destino(enderecoBase + QLatin1String(kCaminho)), m_http(http) {
    if (chave.isEmpty()) {
        throw std::runtime_error("Não foi informado uma senha!");
    }
}

QByteArray TZenviaSMS::EncodeJSon() const {
    const TSendSmsRequest& r = m_requisicao;
    // Members are written in this fixed order, and callbackOption is always "NONE". An invalid
    // fschedule gives an empty schedule string.
    const QByteArray pedido =
        TObjetoJson()
            .Texto("from", r.ffromSms)
            .Texto("to", r.ftoSms)
            .Texto("schedule", r.fschedule.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")))
            .Texto("msg", r.fmsg)
            .Texto("callbackOption", QStringLiteral("NONE"))
            .Texto("id", r.fid)
            .Texto("aggregateId", r.fagregateId)
            .Texto("flashSms", r.fflashSms)
            .Json();
    // The request is nested as the single member: {"sendSmsRequest":{"from":...}}.
    return TObjetoJson().Membro("sendSmsRequest", pedido).Json();
}

TSendSmsResponse TZenviaSMS::LerResposta(const QByteArray& corpo) {
    // Reduced to ASCII first, as the answer has always been read.
    QByteArray ascii = corpo;
    for (char& c : ascii) {
        if (static_cast<uchar>(c) > 0x7F) {
            c = '?';
        }
    }
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(ascii, &erro);
    // A parse error also yields a non-object document. The message carries the first 200 bytes of
    // the answer.
    if (!doc.isObject()) {
        throw std::runtime_error("Resposta do Zenvia não é um objeto JSON: " + ascii.left(200).toStdString());
    }
    const QJsonValue resposta = doc.object().value(QStringLiteral("sendSmsResponse"));
    if (!resposta.isObject()) {
        throw std::runtime_error("Resposta do Zenvia sem sendSmsResponse");
    }
    const QJsonObject o = resposta.toObject();
    TSendSmsResponse r;
    // All four members must be present, and the first missing one throws with its name. Values of
    // any JSON type are accepted through ComoTexto.
    const std::pair<const char*, QString*> membros[] = {{"statusCode", &r.fStatusCode},
                                                        {"statusDescription", &r.fStatusDescription},
                                                        {"detailCode", &r.fDetailCode},
                                                        {"detailDescription", &r.fDetailDescription}};
    for (const auto& [nome, destino] : membros) {
        if (!o.contains(QLatin1String(nome))) {
            throw std::runtime_error(std::string("Resposta do Zenvia sem sendSmsResponse.") + nome);
        }
        *destino = ComoTexto(o.value(QLatin1String(nome)));
    }
    return r;
}

bool TZenviaSMS::SendSMS() {
    // m_chave goes into the header unchanged apart from the Latin-1 conversion, so the caller must
    // supply the already encoded credential.
    const TRespostaHttp r = m_http.Post(m_destino, EncodeJSon(),
                                        {{"Authorization", "Basic " + m_chave.toLatin1()},
                                         {"Content-Type", "application/json"},
                                         {"Accept", "application/json"}});
    // The status is stored before the checks, so StatusHttp reports it even when this call throws.
    m_status = r.status;
    // A status that Sucesso rejects throws with the response line. A status it accepts other than
    // 200 is still parsed, and the call returns false.
    if (!r.Sucesso()) {
        throw TClienteHttpSincrono::Erro(r.Linha().toStdString());
    }
    m_resposta = LerResposta(r.corpo);
    return r.status == 200;
}
