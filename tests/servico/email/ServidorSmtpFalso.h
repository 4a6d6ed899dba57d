#pragma once

#include <vector>

#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// A misbehaving SMTP server on 127.0.0.1 for the robustness tests, in the test's own thread. Each
// connection gets the next behaviour of the list; connections past its end behave normally (a
// minimal server that accepts any command and counts the messages it receives).
class TServidorSmtpFalso : public QObject {
    Q_OBJECT
  public:
    enum class Comportamento {
        Normal,
        Lixo,              // a greeting that is not SMTP
        MultilinhaSemFim,  // "220-..." lines without end
        RespostaGigante,   // one greeting line of 1.5 MiB
        FechaNoData,       // closes the connection while the message arrives
        Mudo,              // accepts and never says a word
        RecusaQuit,        // takes the message, then answers QUIT with 421
    };

    explicit TServidorSmtpFalso(std::vector<Comportamento> porConexao);
    quint16 Porta() const { return m_servidor.serverPort(); }
    int Conexoes() const { return m_conexoes; }
    int Mensagens() const { return m_mensagens; }

  private:
    void NovaConexao();
    void Ler(QTcpSocket* s, bool& emDados, Comportamento c);
    static void Inundar(QTcpSocket* s, qint64& enviado);

    QTcpServer m_servidor;
    std::vector<Comportamento> m_comportamentos;
    int m_conexoes = 0;
    int m_mensagens = 0;
};
