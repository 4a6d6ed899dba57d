#pragma once

#include <functional>

#include <QString>

#include "RegistroAlarmes.h"

class TConexaoBanco;
class TConfigIni;
class TTrilhaAuditoria;

// The open alarms in ALARMEABERTO of Termometro.gdb. Opening, updating and closing log a failure
// ("AlarmeAberto - ...") and go on; an acknowledgement writes the alarm's row, its event (kind 13,
// "Alarme de <sensor> reconhecido por <nome>: <comentário>", recipient "<usuário>@<host>") and its row of
// the audit trail in one transaction, and raises when that fails. Any thread, each on its own connection.
class TAlarmesBD : public IPersistenciaAlarmes {
  public:
    static constexpr int kEventoReconhecimento = 13;

    // All must outlive this object.
    TAlarmesBD(TConexaoBanco& bancoLeituras, TConfigIni& log, TTrilhaAuditoria& trilha);

    QList<TAlarme> CarregarAlarmes() override;
    void AbrirAlarme(const TAlarme& alarme) override;
    void AtualizarAlarme(const TAlarme& alarme) override;
    void FecharAlarme(const TAlarme& alarme) override;
    void ReconhecerAlarmes(const QList<TAlarme>& alarmes, const TAutoria& autoria) override;

  private:
    void Proteger(const QString& operacao, const TAlarme& alarme, const std::function<void()>& trabalho);

    TConexaoBanco& m_banco;
    TConfigIni& m_log;
    TTrilhaAuditoria& m_trilha;
};
