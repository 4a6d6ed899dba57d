#pragma once

#include <QList>
#include <QStringList>

#include "CicloAlerta.h"
#include "LinhaLeitura.h"

class IArmazemChaves;
class IRegistroEventos;
class TEstadoDiscador;
class TTabelaLeituras;

// The dialer step of the monitoring cycle (MonitorarAcionar): tests every reading with the limits widened
// by 0.1, writes the ForaFaixa / ForaFaixaUmidade flags back into the readings table, adds the active
// remote-module inputs, confirms the alarm over two cycles and records one set of dialer events per
// alarm episode. The tick (TDiscadorTimer) then dials while the counter is 2 or more. Lives on the
// worker thread; every reference given must outlive it.
class TAcionamentoDiscador {
  public:
    TAcionamentoDiscador(TEstadoDiscador& estado, IArmazemChaves& chaves, IRegistroEventos& eventos);
    TAcionamentoDiscador(const TAcionamentoDiscador&) = delete;
    TAcionamentoDiscador& operator=(const TAcionamentoDiscador&) = delete;

    // Nothing while ACIONARDIS is off (the flags then stay "N"). A reading that is not a number is never
    // flagged, like a sentinel.
    void MonitorarAcionar(TTabelaLeituras& tabela, const TCicloAlerta& ciclo);

    // The composition alone, on rows the caller owns; true when there is an alarm.
    bool Compor(QList<TLinhaLeitura>& linhas, const TCicloAlerta& ciclo);

    const QStringList& MensagemDiscador() const { return ttyMensagemDiscador; }
    const QStringList& SensorMensagemDiscador() const { return ttySensorMensagemDiscador; }
    const QStringList& MensagemEventoDiscador() const { return ttyMensagemEventoDiscador; }

  private:
    void Confirmar(bool alarme);
    void GravarEventos();

    TEstadoDiscador& m_estado;
    IArmazemChaves& m_chaves;
    IRegistroEventos& m_eventos;

    QStringList ttyMensagemDiscador;
    QStringList ttySensorMensagemDiscador;
    QStringList ttyMensagemEventoDiscador;
};
