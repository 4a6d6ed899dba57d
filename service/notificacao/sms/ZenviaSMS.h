#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

class TClienteHttpSincrono;

// The request Zenvia receives.
struct TSendSmsRequest {
    QString ffromSms;
    QString ftoSms;
    QDateTime fschedule;
    QString fmsg;
    QString fcallBackOptions;
    QString fid;
    QString fagregateId;
    QString fflashSms;
};

// What Zenvia answers, each member as text.
struct TSendSmsResponse {
    QString fStatusCode;
    QString fStatusDescription;
    QString fDetailCode;
    QString fDetailDescription;
};

// The Zenvia client of one send: a JSON POST to "<base>services/send-sms" with Basic authorisation
// (the key is Base64 of "user:password"), over the HTTPS client given (TLS 1.2 or newer, server name
// indication). The body is written by a JSON writer: the members in Zenvia's order with every value
// escaped, non-ASCII characters as \uXXXX, so quotes, backslashes and accents cannot break it.
//
//   TZenviaSMS z(chave, base, http);
//   z.Requisicao().fmsg = "...";
//   if (z.SendSMS()) { ... z.Resposta().fStatusCode ... }
class TZenviaSMS {
  public:
    static constexpr const char* kCaminho = "services/send-sms";

    // Throws std::runtime_error "Não foi informado uma senha!" when "chave" is empty. "http" must
    // outlive this object.
    TZenviaSMS(const QString& chave, const QString& enderecoBase, const TClienteHttpSincrono& http);

    TSendSmsRequest& Requisicao() { return m_requisicao; }
    const TSendSmsResponse& Resposta() const { return m_resposta; }
    QUrl Destino() const { return m_destino; }

    QByteArray EncodeJSon() const;
    // Throws std::runtime_error when the answer is not a JSON object with sendSmsResponse and its four
    // members.
    static TSendSmsResponse LerResposta(const QByteArray& corpo);
    // Posts the request and reads the answer; true exactly when the HTTP status is 200. An HTTP error
    // status, a transport failure or an unreadable answer throws.
    bool SendSMS();
    int StatusHttp() const { return m_status; }

  private:
    QString m_chave;
    QUrl m_destino;
    const TClienteHttpSincrono& m_http;
    TSendSmsRequest m_requisicao;
    TSendSmsResponse m_resposta;
    int m_status = 0;
};
