#pragma once

#include <optional>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTcpSocket>

// A raw HTTP/1.1 client for the web server tests: sends whatever bytes a test wants and parses the
// answers (several on one connection, in order). Every wait processes events, so a server on the
// same thread keeps running. Main thread.
struct TRespostaHttp {
    int status = 0;
    QMap<QByteArray, QByteArray> cabecalhos;  // names in lower case
    QByteArray corpo;
    QByteArray Cabecalho(const QByteArray& nome) const { return cabecalhos.value(nome.toLower()); }
};

class TClienteHttp {
  public:
    // To the server on 127.0.0.1, from "origem" (another loopback address stands for another machine).
    bool Conectar(quint16 porta, const QHostAddress& origem = QHostAddress::LocalHost);
    void Enviar(const QByteArray& bytes);
    // The next answer; nullopt when the connection closed first or nothing came in time.
    std::optional<TRespostaHttp> Ler(bool head = false, int limiteMs = 30000);
    // Sends one GET (or other method) with extra header lines and reads its answer.
    std::optional<TRespostaHttp> Pedir(const QByteArray& metodo, const QByteArray& alvo,
                                       const QByteArray& cabecalhos = {});
    // True once the server has closed the connection (waits up to the limit).
    bool EsperarFechamento(int limiteMs = 30000);
    QTcpSocket& Socket() { return m_socket; }

  private:
    std::optional<TRespostaHttp> Extrair(bool head);

    QTcpSocket m_socket;
    QByteArray m_buffer;
};

// GET on a fresh connection.
std::optional<TRespostaHttp> PedirUmaVez(quint16 porta, const QByteArray& alvo,
                                         const QByteArray& cabecalhos = {});

// An answer read through Qt's own HTTP client (QNetworkAccessManager): what a browser-like client sees.
struct TRespostaQt {
    int status = 0;
    QByteArray corpo;
    QByteArray tipo;      // Content-Type
    QByteArray servidor;  // Server
};

// One GET through Qt's HTTP client, with an Authorization header when one is given; waits processing
// events, so a server on the same thread keeps running.
TRespostaQt GetQt(quint16 porta, const QString& caminho, const QByteArray& autorizacao = {});
