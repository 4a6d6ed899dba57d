#pragma once

#include <functional>
#include <optional>

#include <QDate>
#include <QList>

#include "RegistroTrilha.h"

class TConexaoBanco;

// The audit trail read back from Termometro.gdb: its rows for a period, and the check of the whole
// chain and of the readings of a period (or of all of them) against it (TVerificadorTrilha). Runs on
// the calling thread's connection; a check of years of readings reads them all, so "continuar" lets a
// stopping service cut it short. Any thread.
class TVerificacaoTrilha {
  public:
    // "leituras" must outlive this object.
    explicit TVerificacaoTrilha(TConexaoBanco& leituras);

    // Absent dates: everything. "continuar" is asked between moments; false ends the check early
    // (std::runtime_error "verificação interrompida"). Throws TConexaoBanco::Erro.
    TEstadoTrilha Verificar(const std::optional<QDate>& de, const std::optional<QDate>& ate,
                            const std::function<bool()>& continuar = {});
    // The rows whose moment lies in the period, by number; the rows of recorded batches only when
    // "comLotes" (there is one per recording).
    QList<TRegistroTrilha> Listar(const QDate& de, const QDate& ate, bool comLotes = false);

  private:
    TConexaoBanco& m_banco;
};
