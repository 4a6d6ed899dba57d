#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

// One decoded JSON-RPC 2.0 message of the remote interface.
struct TMensagemRpc {
    enum class Tipo { Chamada, Notificacao, Resposta, Erro };
    Tipo tipo = Tipo::Chamada;
    QJsonValue id;         // integer or string for calls, responses and errors; null for notifications
    QString metodo;        // calls and notifications
    QJsonValue params;     // calls and notifications: array, object or undefined
    QJsonValue resultado;  // responses
    QString motivo;        // responses of a method that failed: why, when the service said it
    int codigoErro = 0;    // errors
    QString mensagemErro;
};

// The outcome of decoding one frame: a message, or the JSON-RPC error code that answers it.
struct TDecodificacaoRpc {
    bool ok = false;
    TMensagemRpc mensagem;
    int codigoErro = 0;  // kErroParse or kErroRequisicaoInvalida when !ok
    QString motivo;
    QJsonValue id;  // the frame's id when it could be read (so an invalid call can still be answered)
};

// The frame codec: pure functions from values to lines and back. Encoded frames end with "\n";
// decoded frames are given without it. Thread-safe (no state).
namespace QuadroRpc {

QByteArray Chamada(const QJsonValue& id, const QString& metodo, const QJsonValue& params);
QByteArray Notificacao(const QString& metodo, const QJsonValue& params);
// "motivo", when not empty, goes beside the result as the member "motivo": why the method failed.
QByteArray Resposta(const QJsonValue& id, const QJsonValue& resultado, const QString& motivo = {});
// The same answer with the result already written as JSON text (trusted to be valid).
QByteArray RespostaTexto(const QJsonValue& id, const QByteArray& resultadoJson);
QByteArray Erro(const QJsonValue& id, int codigo, const QString& mensagem);

TDecodificacaoRpc Decodificar(const QByteArray& linha);

// True for the ids this protocol allows: strings and integers that a double holds exactly.
bool IdValido(const QJsonValue& id);

}  // namespace QuadroRpc
