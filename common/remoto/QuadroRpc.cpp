/*
 * Encodes and decodes the JSON-RPC 2.0 frames of the remote interface, one compact JSON object per
 * line. Decodificar parses the text and checks the version, then hands the object to
 * DecodificarChamada when it has a method member or to DecodificarResposta otherwise. Each failure
 * becomes a TDecodificacaoRpc carrying the error code and, where one could be read, the id to
 * answer with. The encoders share Base and Linha, so every frame they write carries the version
 * and ends in a newline.
 */
#include "QuadroRpc.h"

#include <cmath>

#include <QJsonDocument>
#include <QJsonObject>

#include "ProtocoloRemoto.h"

namespace {

QByteArray Linha(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

QJsonObject Base() {
    return {{QStringLiteral("jsonrpc"), QLatin1String(ProtocoloRemoto::kVersaoJsonRpc)}};
}

// The id defaults to null, the id used to answer a frame whose own id could not be read.
TDecodificacaoRpc Falha(int codigo, const QString& motivo, const QJsonValue& id = QJsonValue::Null) {
    TDecodificacaoRpc d;
    d.codigoErro = codigo;
    d.motivo = motivo;
    d.id = id;
    return d;
}

TDecodificacaoRpc DecodificarChamada(const QJsonObject& o) {
    const bool temId = o.contains(QLatin1String("id"));
    const QJsonValue id = o.value(QLatin1String("id"));
    const QJsonValue params = o.value(QLatin1String("params"));
    // An id member that is present must be a string or an exact integer; an explicit null is
    // refused here as well, and the refusal carries a null id.
    if (temId && !QuadroRpc::IdValido(id)) {
        return Falha(ProtocoloRemoto::kErroRequisicaoInvalida, QStringLiteral("id inválido"));
    }
    const QJsonValue idResposta = temId ? id : QJsonValue(QJsonValue::Null);
    if (!o.value(QLatin1String("method")).isString()) {
        return Falha(ProtocoloRemoto::kErroRequisicaoInvalida, QStringLiteral("method não é texto"),
                     idResposta);
    }
    if (!params.isUndefined() && !params.isArray() && !params.isObject()) {
        return Falha(ProtocoloRemoto::kErroRequisicaoInvalida, QStringLiteral("params inválido"), idResposta);
    }
    TDecodificacaoRpc d;
    d.ok = true;
    // The presence of id alone decides between a call and a notification.
    d.mensagem.tipo = temId ? TMensagemRpc::Tipo::Chamada : TMensagemRpc::Tipo::Notificacao;
    d.mensagem.id = idResposta;
    d.mensagem.metodo = o.value(QLatin1String("method")).toString();
    d.mensagem.params = params;
    d.id = idResposta;
    return d;
}

TDecodificacaoRpc DecodificarResposta(const QJsonObject& o) {
    const QJsonValue id = o.value(QLatin1String("id"));
    const bool temResultado = o.contains(QLatin1String("result"));
    const bool temErro = o.contains(QLatin1String("error"));
    // Exactly one of result and error must be present. A result needs a non-null id, while an
    // error may have a null id, as when it answers an unreadable frame.
    if (temResultado == temErro || !(id.isNull() || QuadroRpc::IdValido(id)) ||
        (temResultado && id.isNull())) {
        return Falha(ProtocoloRemoto::kErroRequisicaoInvalida, QStringLiteral("resposta malformada"));
    }
    TDecodificacaoRpc d;
    d.ok = true;
    d.id = id;
    d.mensagem.id = id;
    if (temResultado) {
        d.mensagem.tipo = TMensagemRpc::Tipo::Resposta;
        d.mensagem.resultado = o.value(QLatin1String("result"));
        d.mensagem.motivo = o.value(QLatin1String("motivo")).toString();
        return d;
    }
    const QJsonObject erro = o.value(QLatin1String("error")).toObject();
    const QJsonValue codigo = erro.value(QLatin1String("code"));
    // The code must be a whole number with a magnitude of at most 2147483647, so the int
    // conversion below cannot overflow.
    if (!codigo.isDouble() || std::trunc(codigo.toDouble()) != codigo.toDouble() ||
        std::fabs(codigo.toDouble()) > 2147483647.0 || !erro.value(QLatin1String("message")).isString()) {
        return Falha(ProtocoloRemoto::kErroRequisicaoInvalida, QStringLiteral("erro malformado"));
    }
    d.mensagem.tipo = TMensagemRpc::Tipo::Erro;
    d.mensagem.codigoErro = static_cast<int>(codigo.toDouble());
    d.mensagem.mensagemErro = erro.value(QLatin1String("message")).toString();
    return d;
}

}  // namespace

namespace QuadroRpc {

QByteArray Chamada(const QJsonValue& id, const QString& metodo, const QJsonValue& params) {
    QJsonObject o = Base();
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("method"), metodo);
    o.insert(QStringLiteral("params"), params);
    return Linha(o);
}

QByteArray Notificacao(const QString& metodo, const QJsonValue& params) {
    QJsonObject o = Base();
    o.insert(QStringLiteral("method"), metodo);
    o.insert(QStringLiteral("params"), params);
    return Linha(o);
}

QByteArray Resposta(const QJsonValue& id, const QJsonValue& resultado, const QString& motivo) {
    QJsonObject o = Base();
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("result"), resultado);
    if (!motivo.isEmpty()) {
        o.insert(QStringLiteral("motivo"), motivo);
    }
    return Linha(o);
}

// Serializes the id part, removes its closing brace and splices the result text in. QJsonObject
// writes its keys sorted, giving {"id":7,"jsonrpc":"2.0","result":...} and a newline; the 12
// reserved bytes are the 10 of ,"result": plus the 2 of } and the newline.
QByteArray RespostaTexto(const QJsonValue& id, const QByteArray& resultadoJson) {
    QJsonObject o = Base();
    o.insert(QStringLiteral("id"), id);
    QByteArray linha = QJsonDocument(o).toJson(QJsonDocument::Compact);
    linha.chop(1);  // the closing brace
    linha.reserve(linha.size() + resultadoJson.size() + 12);
    linha += ",\"result\":";
    linha += resultadoJson;
    linha += "}\n";
    return linha;
}

QByteArray Erro(const QJsonValue& id, int codigo, const QString& mensagem) {
    QJsonObject o = Base();
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("error"),
             QJsonObject{{QStringLiteral("code"), codigo}, {QStringLiteral("message"), mensagem}});
    return Linha(o);
}

bool IdValido(const QJsonValue& id) {
    if (id.isString()) {
        return true;
    }
    if (!id.isDouble()) {
        return false;
    }
    const double d = id.toDouble();
    // Every integer up to 2^53 in magnitude has an exact double, so an id within that bound
    // survives the round trip unchanged.
    return std::isfinite(d) && std::trunc(d) == d && std::fabs(d) <= 9007199254740992.0;
}

TDecodificacaoRpc Decodificar(const QByteArray& linha) {
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(linha, &erro);
    if (erro.error != QJsonParseError::NoError) {
        return Falha(ProtocoloRemoto::kErroParse, erro.errorString());
    }
    if (!doc.isObject()) {
        return Falha(ProtocoloRemoto::kErroRequisicaoInvalida, QStringLiteral("a mensagem não é um objeto"));
    }
    const QJsonObject o = doc.object();
    // A missing or non-string jsonrpc member reads as an empty string and fails this comparison.
    if (o.value(QLatin1String("jsonrpc")).toString() != QLatin1String(ProtocoloRemoto::kVersaoJsonRpc)) {
        return Falha(ProtocoloRemoto::kErroRequisicaoInvalida, QStringLiteral("jsonrpc não é \"2.0\""));
    }
    // A method member of any value routes the frame to the call decoder, which then rejects a
    // non-text method.
    return o.contains(QLatin1String("method")) ? DecodificarChamada(o) : DecodificarResposta(o);
}

}  // namespace QuadroRpc
