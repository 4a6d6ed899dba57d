#pragma once

#include <functional>

#include <QList>

#include "DispositivoSimulado.h"
#include "ValorSimulado.h"

// A temperature and humidity sensor on port 8204: answers each "a" with its ten-byte reading (bent by the
// behaviour), or with raw bytes set for tests, and records the requests and the clock frames ("X" + four
// digits + check byte) it receives.
class TSensorSimulado : public TDispositivoSimulado {
    Q_OBJECT
  public:
    // "segundos" gives the simulated time for the values; it must outlive the sensor.
    TSensorSimulado(int numero, const QHostAddress& endereco, quint16 porta, std::function<double()> segundos,
                    QObject* parent);

    int Numero() const { return m_numero; }
    void DefinirValores(const TValorSimulado& temperatura, const TValorSimulado& umidade);
    void DefinirTemperatura(const TValorSimulado& temperatura) { m_temperatura = temperatura; }
    void DefinirUmidade(const TValorSimulado& umidade) { m_umidade = umidade; }
    // Raw bytes sent for every request instead of the reading; empty: the reading.
    void DefinirResposta(const QByteArray& resposta) { m_resposta = resposta; }
    int Pedidos() const { return m_pedidos; }
    QList<QByteArray> QuadrosHorario() const { return m_quadros; }
    void ZerarRegistros() override;

  protected:
    QByteArray Processar(QByteArray& entrada) override;

  private:
    static constexpr qsizetype kTamanhoQuadro = 6;

    const int m_numero;
    const std::function<double()> m_segundos;
    TValorSimulado m_temperatura = TValorSimulado::Fixo(22.0);
    TValorSimulado m_umidade = TValorSimulado::Fixo(50.0);
    QByteArray m_resposta;
    int m_pedidos = 0;
    QList<QByteArray> m_quadros;
};
