#pragma once

// The requests of our SMTP client, numbered as the delivery's request table and its transcripts show
// them ("RqType:8 ErrorCode:10061"). Open combines connect, greeting, HELO or EHLO and AUTH; Mail
// combines MAIL FROM, RCPT TO and DATA.
enum class TRequisicaoSmtp : int {
    Connect = 0,
    Helo = 1,
    MailFrom = 2,
    Vrfy = 3,
    RcptTo = 4,
    Data = 5,
    Quit = 6,
    Rset = 7,
    Open = 8,
    Mail = 9,
    Ehlo = 10,
    Auth = 11,
    StartTls = 12,
};

// How the client authenticates; Automatico picks the strongest method the server offers.
enum class TMetodoAuthSmtp { Nenhum, Login, Plain, CramMd5, Automatico };

// TLS of a conversation: none, TLS from the first byte, or a plain connection upgraded by STARTTLS.
enum class TModoTlsSmtp : int { Nenhum = 0, Implicito = 1, Explicito = 2 };

// Error codes a request can finish with. SMTP reply codes (400..599) come from the server; codes from
// 10000 up are socket errors (numbered like the classic socket error codes, so transcripts read the
// same everywhere); the small ones below are the client's own.
namespace ErroSmtp {

inline constexpr int Protocolo = 1;      // a reply that is not SMTP, too long, or out of place
inline constexpr int TempoEsgotado = 2;  // the conversation's overall time limit passed
inline constexpr int Tls = 3;            // TLS set-up or handshake failure
inline constexpr int Endereco = 4;       // an address that cannot be sent safely
inline constexpr int Autenticacao = 5;   // no usable authentication method
inline constexpr int Estado = 6;         // request issued in the wrong state (busy, not connected)
inline constexpr int Porta = 7;          // port setting that is not a number in 1..65535

inline constexpr int SocketConexaoRecusada = 10061;
inline constexpr int SocketConexaoReiniciada = 10054;
inline constexpr int SocketTempoEsgotado = 10060;
inline constexpr int SocketRedeInacessivel = 10051;
inline constexpr int SocketAcessoNegado = 10013;
inline constexpr int SocketHostNaoEncontrado = 11001;
inline constexpr int SocketOutro = 10050;

}  // namespace ErroSmtp
