#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QTemporaryDir>

// The device simulator (arvalis-simulador) as a child process for tests and benchmarks: starts it with a
// scenario, reads its control port from the first line of its stdout and talks to its control channel
// (blocking, no event loop needed). Ended with ENCERRAR (or killed) when destroyed, and killed by the
// system if the thread that started it ends first. Use "rede": "auto" in the scenario so that parallel
// tests never share an address, and ask for the addresses. One thread at a time.
//
//   TProcessoSimulador simulador;
//   ASSERT_TRUE(simulador.Iniciar(R"({"rede":"auto","sensores":[{"numero":1,"temperatura":23.5}]})"));
//   const QString ip = simulador.EnderecoSensor(1);
//   simulador.Executar("SENSOR 1 VALOR 31.5 60");
//   EXPECT_EQ(simulador.PedidosSensor(1), 1);
class TProcessoSimulador {
  public:
    TProcessoSimulador() = default;
    ~TProcessoSimulador();
    TProcessoSimulador(const TProcessoSimulador&) = delete;
    TProcessoSimulador& operator=(const TProcessoSimulador&) = delete;

    // A scenario of sensors 1..sensores all alike, on addresses of their own ("rede": "auto"): each sensor
    // gets the JSON members "campos" after its number, e.g. R"("temperatura":22.5,"umidade":55)".
    static QByteArray CenarioIguais(int sensores, const QByteArray& campos);

    // False (with the reason in Erro()) when the simulator did not start or refused the scenario.
    bool Iniciar(const QByteArray& cenarioJson, const QStringList& argumentos = {});
    QString Erro() const { return m_erro; }
    quint16 PortaControle() const { return m_porta; }

    // One control command; the answer line ("OK ..." / "ERRO ..."), empty when there was none.
    QString Comando(const QString& linha);
    // True when the answer begins with "OK".
    bool Executar(const QString& linha);
    // The data of an "OK <data>" answer; empty otherwise.
    QString Dados(const QString& linha);

    QString EnderecoSensor(int numero);
    QString EnderecoDiscador();
    QString EnderecoModulo();
    int PedidosSensor(int numero);
    int ConexoesSensor(int numero);
    QList<QByteArray> QuadrosHorario(int numero);
    QList<QByteArray> ComandosDiscador();
    int PedidosModulo();

    // Everything the simulator logged so far (stderr).
    QString Log();
    void Encerrar();

  private:
    static QByteArray Desescapar(const QString& texto);
    QList<QByteArray> Lista(const QString& linha);

    QTemporaryDir m_pasta;
    QProcess m_processo;
    QTcpSocket m_controle;
    quint16 m_porta = 0;
    QString m_erro;
};
