#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// How a simulated device behaves towards a connection.
enum class TComportamento {
    Normal,              // answers as a real device
    SemResposta,         // takes requests, never answers
    NoveBytes,           // sensor: sends only the first 9 bytes of its answer
    PrimeiroByteErrado,  // sensor: the first byte is "B" instead of "A"
    FalhaSonda,          // sensor: the digit bytes are 0xFF (probe failure)
    Lento,               // answers after a delay
    FechaAoConectar,     // accepts and closes at once
    NaoEscuta,           // not listening: connections are refused
};

namespace ComportamentoDispositivo {

// "normal", "sem_resposta", "nove_bytes", "primeiro_byte_errado", "falha_sonda", "lento",
// "fecha_ao_conectar", "nao_escuta".
std::optional<TComportamento> DeNome(const QString& nome);
QString Nome(TComportamento comportamento);
// The behaviours that make sense for the dialer and the module (no sensor-only ones).
bool ValidoParaDiscadorEModulo(TComportamento comportamento);
QStringList Nomes();

}  // namespace ComportamentoDispositivo
