#pragma once

#include <functional>
#include <optional>

#include <QDateTime>
#include <QList>

#include "CadeiaHash.h"

class TConexaoBanco;

// The readings of TEMPERATURA_UMIDADE moment by moment, in the order of their moments (the index on
// DTGRAVACAO, TERMOMETRO), on the calling thread's connection, without holding more than one moment
// in memory. Any thread.
namespace LeiturasPorMomento {

// Calls "cada" with the rows of each moment between "de" and "ate" (both included; absent: no bound)
// until it returns false. Returns false when it was stopped so. Throws TConexaoBanco::Erro.
bool Percorrer(TConexaoBanco& banco, const std::optional<QDateTime>& de, const std::optional<QDateTime>& ate,
               const std::function<bool(const QList<CadeiaHash::TLeitura>&)>& cada);

}  // namespace LeiturasPorMomento
