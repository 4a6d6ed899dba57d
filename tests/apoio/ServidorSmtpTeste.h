#pragma once

#include <vector>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TCertificadosTeste;

// What the real SMTP server saw: a connection, a command, or an accepted message.
struct TEventoSmtp {
    QString ev;  // "conexao", "comando", "mensagem"
    int id = 0;  // connection number, from 1
    bool tls = false;
    QString certCliente;
    QString cmd;
    QString arg;
    QString de;
    QStringList para;
    QByteArray dados;
};

// The aiosmtpd server of the tests (servidor_smtp.py) as a child process on 127.0.0.1 and a port the
// system picks: plain, STARTTLS or implicit TLS, with or without a login, optionally asking for a
// client certificate, on a given port or one the system picks. Stopped with the object (or by Parar).
class TServidorSmtpTeste {
  public:
    struct TOpcoes {
        QString modo = QStringLiteral("plain");  // plain, starttls, tls
        QString usuario;                         // empty: no login accepted
        QString senha;
        bool pedirCertificadoCliente = false;
    };

    TServidorSmtpTeste(const TCertificadosTeste& certificados, TOpcoes opcoes);
    ~TServidorSmtpTeste();

    // Before Iniciar: listen on "porta" instead of a port the system picks; answer 550 to RCPT for each
    // of "recusar".
    void DefinirPorta(quint16 porta) { m_portaPedida = porta; }
    void DefinirRecusados(QStringList recusar) { m_recusar = std::move(recusar); }
    bool Iniciar();
    // Stops the server; the log of what it saw stays readable.
    void Parar();
    quint16 Porta() const { return m_porta; }
    std::vector<TEventoSmtp> Eventos() const;
    // The verbs of one connection in order ("EHLO", "STARTTLS", ...).
    QStringList Comandos(int idConexao) const;
    std::vector<TEventoSmtp> Mensagens() const;
    std::vector<TEventoSmtp> Conexoes() const;
    QString Stderr();

  private:
    const TCertificadosTeste& m_certificados;
    TOpcoes m_opcoes;
    QTemporaryDir m_dir;
    QProcess m_processo;
    quint16 m_porta = 0;
    quint16 m_portaPedida = 0;
    QStringList m_recusar;
};
