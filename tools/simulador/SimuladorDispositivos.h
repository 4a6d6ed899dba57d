#pragma once

#include <map>
#include <optional>

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

#include "CenarioSimulador.h"

class TSensorSimulado;
class TDiscadorSimulado;
class TModuloSimulado;
class TDispositivoSimulado;

// The simulated site: the scenario's sensors, dialer and module, the simulated clock that drives the
// values, and the control commands that change and inspect them while it runs. Main thread.
//
//   TSimuladorDispositivos simulador(cenario);
//   if (!simulador.Iniciar(&erro)) ...
//   simulador.Executar("SENSOR 1 VALOR 31.5 60");   // "OK"
class TSimuladorDispositivos : public QObject {
    Q_OBJECT
  public:
    explicit TSimuladorDispositivos(TCenarioSimulador cenario, QObject* parent = nullptr);
    ~TSimuladorDispositivos() override;

    // Overrides the scenario's dialer / module address (before Iniciar).
    void DefinirEnderecoDiscador(const QString& endereco) { m_enderecoDiscador = endereco; }
    void DefinirEnderecoModulo(const QString& endereco) { m_enderecoModulo = endereco; }

    // Creates the devices and starts listening. With "rede": "auto" picks a 127.a.b block whose addresses
    // are free. False with the reason in "erro".
    bool Iniciar(QString* erro);
    // One control command line; the answer line without line end: "OK[ data]" or "ERRO text".
    QString Executar(const QString& linha);
    double Segundos() const;

  signals:
    void EncerramentoPedido();

  private:
    bool CriarDispositivos(const QString& rede, QString* erro, bool* enderecoEmUso);
    void DestruirDispositivos();
    QString ComandoSensor(const QStringList& partes, const QString& linha);
    QString ComandoDiscador(const QStringList& partes, const QString& linha);
    QString ComandoModulo(const QStringList& partes, const QString& linha);
    QString ComandoEndereco(const QStringList& partes);
    QString ComandoTempo(const QStringList& partes);
    QString Comportamento(TDispositivoSimulado* dispositivo, const QStringList& partes, bool soSensor);

    const TCenarioSimulador m_cenario;
    QString m_enderecoDiscador;
    QString m_enderecoModulo;
    std::map<int, TSensorSimulado*> m_sensores;  // children
    TDiscadorSimulado* m_discador = nullptr;
    TModuloSimulado* m_modulo = nullptr;
    QElapsedTimer m_relogio;
    std::optional<double> m_tempoFixo;
};
