#pragma once

#include <QHash>
#include <QObject>

class QTcpServer;
class QTcpSocket;
class TSimuladorDispositivos;

// The simulator's control channel: a line protocol on 127.0.0.1 (port 0 picks a free one). Each line is a
// command for TSimuladorDispositivos::Executar and gets one answer line. A line over 4096 bytes ends the
// connection. Main thread.
class TCanalControle : public QObject {
    Q_OBJECT
  public:
    // "simulador" must outlive the channel.
    TCanalControle(TSimuladorDispositivos& simulador, QObject* parent = nullptr);

    bool Escutar(quint16 porta, QString* erro);
    quint16 Porta() const;

  private:
    void AoConectar();
    void AoReceber(QTcpSocket* socket);

    TSimuladorDispositivos& m_simulador;
    QTcpServer* m_servidor;
    QHash<QTcpSocket*, QByteArray> m_entradas;
};
