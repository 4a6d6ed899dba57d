#pragma once

#include "DispositivoSimulado.h"

// The remote alarm module on port 8206: answers each "Sx" with the states of its two inputs ("00" ... "11",
// or any text set for tests). Records how many requests it received.
class TModuloSimulado : public TDispositivoSimulado {
    Q_OBJECT
  public:
    TModuloSimulado(const QHostAddress& endereco, quint16 porta, QObject* parent);

    void DefinirEntradas(const QByteArray& entradas) { m_entradas = entradas; }
    QByteArray Entradas() const { return m_entradas; }
    int Pedidos() const { return m_pedidos; }
    void ZerarRegistros() override;

  protected:
    QByteArray Processar(QByteArray& entrada) override;

  private:
    QByteArray m_entradas = "00";
    int m_pedidos = 0;
};
