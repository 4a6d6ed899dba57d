#pragma once

#include <atomic>

// Process-wide switches shared by the service's threads.
namespace EstadoProcesso {

// Periodic reading switch: false until the service object is fully created, then true; the remote
// method SetCtrlLeitura turns it on ("1") or off. Read once per turn by the worker.
inline std::atomic<bool> LeituraAtiva{false};

}  // namespace EstadoProcesso
