#pragma once

#include <QString>

#include "RequisicaoSmtp.h"

// What the delivery knows about a conversation when one of its requests finishes.
struct TSituacaoRoteiro {
    TModoTlsSmtp modoTls = TModoTlsSmtp::Nenhum;
    int tipoServidor = 0;             // 0 normal, 1 Microsoft Exchange
    bool metodoAuthDefinido = false;  // the client will send credentials
    bool conexaoCifrada = false;      // TLS is running on the connection now
};

// The next move of a conversation.
struct TDecisaoRoteiro {
    enum class Tipo {
        Emitir,    // issue "requisicao"
        Encerrar,  // the conversation is over
        Aguardar,  // nothing to issue; only the server or the time limit moves it on
        Abortar,   // a request the path does not know: abort with kRequisicaoDesconhecida
    };
    Tipo tipo = Tipo::Aguardar;
    TRequisicaoSmtp requisicao = TRequisicaoSmtp::Connect;

    bool operator==(const TDecisaoRoteiro&) const = default;
};

// The request table of a conversation: which request follows a request that finished without
// error, by TLS mode and server type. Pure; the delivery applies the decision to its client.
//
// Without TLS the conversation is open -> mail -> QUIT. With TLS and a normal server it goes request
// by request (connect, EHLO or HELO, STARTTLS and EHLO again in explicit mode, AUTH, MAIL FROM,
// RCPT TO, DATA, QUIT); with Exchange it is connect, HELO, EHLO, AUTH, mail, QUIT. In explicit mode
// credentials are never sent before TLS runs: an Exchange conversation that would authenticate on a
// plain connection upgrades with STARTTLS (and EHLO again) first.
namespace RoteiroSmtp {

inline constexpr const char* kRequisicaoDesconhecida = "Unknown request type, session aborted";

// "FEhloCount" counts the EHLO completions of the explicit-TLS sequence (first -> STARTTLS,
// second -> AUTH); it is reset to 0 when a conversation starts.
TDecisaoRoteiro Proxima(TRequisicaoSmtp concluida, const TSituacaoRoteiro& s, int& FEhloCount);

// The transcript text of a request that finished with an error: "RqType:<n> ErrorCode:<code>" for
// socket errors (10000 and up), else the client's last error message, or "Unknown error".
QString TextoErro(TRequisicaoSmtp requisicao, int codigo, const QString& ultimaMensagem);

}  // namespace RoteiroSmtp
