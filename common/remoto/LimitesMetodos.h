#pragma once

#include <chrono>

// How long the service may take over a remote call: the waits it allows itself, counted from the call's
// arrival. One table for both ends: the service bounds its own waits with these values, the method
// catalogue gives each method its allowance, and the client proxy waits that allowance plus
// kMargemCliente before it gives a call up.
namespace LimitesMetodos {

using namespace std::chrono_literals;

// Database reads and writes, the configuration reload, the report and every method not named below.
inline constexpr std::chrono::milliseconds kPadrao = 60s;
// GetGridPrincipal waits this long for the busy grid.
inline constexpr std::chrono::milliseconds kEsperaGrade = 10s;
// A device probe (request 1028) is answered within this.
inline constexpr std::chrono::milliseconds kProcurarDispositivo = 2min;
// A clock update of every sensor (request 1031) is answered within this.
inline constexpr std::chrono::milliseconds kAtualizarHorario = 10min;
// Kept in the allowance of a test SMS (the original methods waited this long after sending).
inline constexpr std::chrono::milliseconds kEsperaTeste = 2s;
// One HTTP request to an SMS provider; a test SMS makes at most two (access token, then the message).
inline constexpr std::chrono::milliseconds kRequisicaoSms = 30s;
inline constexpr std::chrono::milliseconds kTesteSms = 2 * kRequisicaoSms + kEsperaTeste;
// One SMTP conversation ends within this (the mail client's own limit).
inline constexpr std::chrono::milliseconds kConversaSmtp = 2min;
// SetTesteEmail waits for the outcome of its mail: the server's name looked up and one conversation.
inline constexpr std::chrono::milliseconds kTesteEmail = kConversaSmtp + 30s;
// A check of the audit trail's chain and of the readings of a period against it.
inline constexpr std::chrono::milliseconds kVerificarTrilha = 10min;
// What the client adds to the service's allowance: the transport, and a loaded machine on either end.
inline constexpr std::chrono::milliseconds kMargemCliente = 15s;

}  // namespace LimitesMetodos
