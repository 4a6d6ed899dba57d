#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include "ComportamentoDispositivo.h"

class QTcpServer;
class QTcpSocket;

// One simulated device listening on address:port: accepts connections, buffers what each sends, lets the
// device's protocol (Processar) take requests and produce answers, and applies the behaviour (no answer,
// late answer, close after connect, not listening). Logs every connection and every frame. Main thread.
class TDispositivoSimulado : public QObject {
    Q_OBJECT
  public:
    TDispositivoSimulado(const QString& nome, const QHostAddress& endereco, quint16 porta, QObject* parent);
    ~TDispositivoSimulado() override;

    QString Nome() const { return m_nome; }
    QHostAddress Endereco() const { return m_endereco; }
    TComportamento Comportamento() const { return m_comportamento; }
    int Conexoes() const { return m_conexoes; }

    // Starts listening unless the behaviour is "nao_escuta". On failure "erro" says why and
    // "enderecoEmUso" tells whether another socket holds the address.
    bool Iniciar(QString* erro, bool* enderecoEmUso = nullptr);
    // Stops listening and closes every connection.
    void Parar();
    // Sets the behaviour before Iniciar (no effect on listening).
    void AjustarComportamento(TComportamento comportamento, int atrasoMs);
    // Changes the behaviour at once; "nao_escuta" stops listening, any other starts it again.
    bool DefinirComportamento(TComportamento comportamento, int atrasoMs, QString* erro);
    virtual void ZerarRegistros() { m_conexoes = 0; }

  protected:
    // Takes the complete requests from the front of "entrada" (an incomplete one stays there) and
    // returns the answer bytes. The behaviour decides whether and when they go out.
    virtual QByteArray Processar(QByteArray& entrada) = 0;

  private:
    void AoConectar();
    void AoReceber(QTcpSocket* socket);
    void Enviar(QTcpSocket* socket, const QByteArray& bytes);
    bool Escutando() const;

    const QString m_nome;
    const QHostAddress m_endereco;
    const quint16 m_porta;
    QTcpServer* m_servidor = nullptr;
    TComportamento m_comportamento = TComportamento::Normal;
    int m_atrasoMs = 1500;
    int m_conexoes = 0;
    QHash<QTcpSocket*, QByteArray> m_entradas;
};
