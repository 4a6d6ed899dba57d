#pragma once

#include <deque>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "LeitorRespostaSmtp.h"
#include "RequisicaoSmtp.h"

// What one conversation sends: the HELO/EHLO name, the login, the envelope and the message text.
struct TParametrosDialogoSmtp {
    QString assinatura;  // HELO/EHLO argument
    TMetodoAuthSmtp metodoAuth = TMetodoAuthSmtp::Nenhum;
    QString usuario;
    QString senha;
    QString remetente;
    QStringList destinatarios;
    QByteArray mensagem;  // RFC 5322 text with CR LF line ends, before dot-stuffing
};

// One thing the socket side must do, in order.
struct TAcaoSmtp {
    enum class Tipo {
        Conectar,       // open the connection (TLS from the start in implicit mode)
        Enviar,         // write "dados"; "transcricao" (when not empty) is the command as logged
        IniciarTls,     // start the TLS handshake on the open connection (after STARTTLS)
        LinhaRecebida,  // a server line, for the transcript
        Concluir,       // the request "requisicao" finished with "codigo" (0 = success)
    };
    Tipo tipo = Tipo::Enviar;
    QByteArray dados;
    QString transcricao;
    TRequisicaoSmtp requisicao = TRequisicaoSmtp::Connect;
    int codigo = 0;
};

// The SMTP dialogue, one request at a time, without a socket: requests and events go in, the
// actions to perform come out (reply in, next command out). The socket adapter (TClienteSmtpSsl)
// feeds it what the connection reports. Credentials never appear in a transcript text: AUTH commands
// are logged as "AUTH LOGIN" and the exchanged secrets as "<hidden>". Not thread-safe; one owner.
//
//   TDialogoSmtp d(parametros);
//   executar(d.Iniciar(TRequisicaoSmtp::Open));  // -> Conectar
//   executar(d.Conectado());
//   executar(d.Recebido(socket.readAll()));     // ... -> Concluir(Open, 0)
class TDialogoSmtp {
  public:
    using TAcoes = std::vector<TAcaoSmtp>;
    static constexpr const char* kOculto = "<hidden>";

    TDialogoSmtp() = default;
    explicit TDialogoSmtp(TParametrosDialogoSmtp parametros) : m_p(std::move(parametros)) {}

    void DefinirParametros(TParametrosDialogoSmtp parametros) { m_p = std::move(parametros); }
    const TParametrosDialogoSmtp& Parametros() const { return m_p; }

    TAcoes Iniciar(TRequisicaoSmtp requisicao);
    // The connection is open ("cifrada" when TLS runs from the start).
    TAcoes Conectado(bool cifrada = false);
    TAcoes TlsEstabelecido();
    // Bytes from the server. Processing stops after a finished request; the rest stays buffered
    // and is taken by the next call (Recebido({}) continues).
    TAcoes Recebido(const QByteArray& bytes);
    // The connection failed or closed ("codigo" from 10000 up, or a client error code).
    TAcoes Falhou(int codigo, const QString& texto);
    // Forget the conversation (after an abort): no request, no connection, nothing buffered.
    void Reiniciar();

    bool Ocupado() const { return m_ocupado; }
    bool Conectada() const { return m_conectada; }
    bool Cifrada() const { return m_cifrada; }
    bool TemDadosPendentes() const { return m_leitor.TemLinhaPendente(); }
    TRequisicaoSmtp RequisicaoAtual() const { return m_requisicao; }
    QString UltimaMensagemErro() const { return m_ultimoErro; }
    // Mechanisms named by the server's last EHLO reply ("LOGIN", "PLAIN", ...), upper case.
    QStringList MetodosAuthServidor() const { return m_metodosServidor; }
    bool ServidorOfereceStartTls() const { return m_startTlsOferecido; }

  private:
    enum class Passo {
        Conectar,
        Saudacao,
        Helo,
        Ehlo,
        Auth,
        AuthLoginUsuario,
        AuthFinal,
        AuthCram,
        StartTls,
        EsperarTls,
        MailFrom,
        RcptTo,
        Data,
        Corpo,
        Quit,
    };

    TAcoes Avancar();
    TAcoes ComecarPasso();
    TAcoes ComecarAuth();
    TAcoes TratarResposta(const TRespostaSmtp& r);
    TAcoes Concluir(int codigo, const QString& erro = {});
    TAcoes ConcluirComResposta(const TRespostaSmtp& r);
    TAcoes EnviarComando(const QByteArray& comando, const QString& transcricao);
    void LerCapacidades(const TRespostaSmtp& r);
    TMetodoAuthSmtp EscolherMetodo() const;

    TParametrosDialogoSmtp m_p;
    TLeitorRespostaSmtp m_leitor;
    std::deque<Passo> m_passos;
    TRequisicaoSmtp m_requisicao = TRequisicaoSmtp::Connect;
    TMetodoAuthSmtp m_metodoEmUso = TMetodoAuthSmtp::Nenhum;
    int m_indiceDestinatario = 0;
    bool m_ocupado = false;
    bool m_conectada = false;
    bool m_cifrada = false;
    bool m_startTlsOferecido = false;
    QStringList m_metodosServidor;
    QString m_ultimoErro;
};
