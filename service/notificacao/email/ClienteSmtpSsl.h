#pragma once

#include <chrono>

#include <QAbstractSocket>
#include <QObject>
#include <QSslError>
#include <QString>
#include <QStringList>

#include "DialogoSmtp.h"
#include "RequisicaoSmtp.h"

class QSslSocket;
class QTimer;

// What one conversation of a client uses. The delivery fills it before each conversation; whatever it
// leaves untouched keeps the value of the client's previous conversation (the TLS mode, above all).
struct TDadosClienteSmtp {
    QString host;             // address to connect to
    QString nomeVerificacao;  // the name the server certificate must carry (the configured server)
    QString porta;            // as configured; checked when connecting
    TModoTlsSmtp modoTls = TModoTlsSmtp::Nenhum;
    TMetodoAuthSmtp metodoAuth = TMetodoAuthSmtp::Nenhum;
    QString usuario;
    QString senha;
    QString assinatura;  // HELO/EHLO name; empty means the local host name
    QString hdrFrom;     // envelope sender and "From"
    QStringList rcptName;
    QString hdrTo;
    QString hdrSubject;
    QString mailMessage;
};

// One SMTP client: a QSslSocket driven by socket events, the dialogue (TDialogoSmtp) deciding what to
// send, and a time limit of its own for the whole conversation. Requests are issued one at a time with
// Executar; each ends with RequestDone(request, error), error 0 on success, and ErrorMessage() telling
// what went wrong. The other signals only report for the transcript. Lives on the main thread; its
// owner is the delivery (TEntregaEmail), which reuses it conversation after conversation.
class TClienteSmtpSsl : public QObject {
    Q_OBJECT
  public:
    static constexpr std::chrono::milliseconds kTempoLimitePadrao{120000};

    // "pastaPrograma" (trailing "/") holds the TLS files and ArvalisServico.ini.
    TClienteSmtpSsl(int numero, QString pastaPrograma, QObject* parent = nullptr);
    ~TClienteSmtpSsl() override;
    TClienteSmtpSsl(const TClienteSmtpSsl&) = delete;
    TClienteSmtpSsl& operator=(const TClienteSmtpSsl&) = delete;

    int Numero() const { return m_numero; }
    QString Nome() const { return QStringLiteral("SslSmtpCli") + QString::number(m_numero); }
    TDadosClienteSmtp& Dados() { return m_dados; }
    const TDadosClienteSmtp& Dados() const { return m_dados; }
    void DefinirTempoLimite(std::chrono::milliseconds limite) { m_tempoLimite = limite; }

    // Open and Connect start a conversation (and its time limit); the others continue it.
    void Executar(TRequisicaoSmtp requisicao);
    // Drops the connection at once; nothing more is reported for the conversation.
    void Abort();
    QString ErrorMessage() const { return m_dialogo.UltimaMensagemErro(); }
    bool ConexaoCifrada() const { return m_dialogo.Cifrada(); }
    // Whether the server's certificate failed verification (chain or name) in this conversation.
    bool VerificacaoTlsFalhou() const { return !m_errosTls.isEmpty(); }

  signals:
    void SessionConnected(int erro);
    void SessionClosed(int erro);
    void CommandSent(const QString& linha);
    void ResponseReceived(const QString& linha);
    void RequestDone(TRequisicaoSmtp requisicao, int erro);

  private:
    void PrepararConversa();
    void NovoSocket();
    void Processar(const TDialogoSmtp::TAcoes& acoes);
    bool Aplicar(const TAcaoSmtp& acao, quint64 geracao);
    void Conectar();
    void AoConectar();
    void AoCifrar();
    void AoLer();
    void AoErro(QAbstractSocket::SocketError erro);
    void AoDesconectar();
    void AoTempoEsgotado();
    QString Assinatura() const;

    int m_numero;
    QString m_pasta;
    QSslSocket* m_socket = nullptr;
    QTimer* m_limite;
    TDialogoSmtp m_dialogo;
    TDadosClienteSmtp m_dados;
    std::chrono::milliseconds m_tempoLimite = kTempoLimitePadrao;
    QStringList m_errosTls;
    int m_erroSocket = 0;
    bool m_tcpConectado = false;
    quint64 m_geracao = 0;  // changes with every request and abort: stale actions are dropped
};
