/*
 * Keeps, per address and under one mutex, how many wrong keys the address gave and when it may try
 * again. Espera reads the pause still left, Errou lengthens it, and Acertou forgets the address.
 */
#include "TentativasChave.h"

#include <algorithm>

using std::chrono::milliseconds;

TTentativasChave::TTentativasChave(milliseconds primeira, milliseconds maxima)
    : m_primeira(primeira), m_maxima(std::max(primeira, maxima)) {}

milliseconds TTentativasChave::Espera(const QString& endereco, Relogio::time_point agora) const {
    std::scoped_lock trava(m_mutex);
    const auto it = m_enderecos.find(endereco);
    if (it == m_enderecos.end() || agora >= it->second.liberada) {
        return milliseconds(0);
    }
    // Rounded up, so 1.2 ms left reads as 2 ms and never as 0 while the pause lasts.
    return std::chrono::ceil<milliseconds>(it->second.liberada - agora);
}

void TTentativasChave::Errou(const QString& endereco, Relogio::time_point agora) {
    std::scoped_lock trava(m_mutex);
    // Addresses quiet for long are forgotten, so the table stays as small as the recent attacks.
    std::erase_if(m_enderecos, [&](const auto& e) { return agora - e.second.liberada >= kEsquecer; });
    TEstado& estado = m_enderecos[endereco];
    milliseconds pausa = m_primeira;
    // Doubles once per earlier error and stops at the cap. With 1 s and 60 s, the errors give 1,
    // 2, 4, 8, 16, 32 s, then 60 s from the seventh on.
    for (int i = 0; i < estado.erros && pausa < m_maxima; ++i) {
        pausa *= 2;
    }
    ++estado.erros;
    estado.liberada = agora + std::min(pausa, m_maxima);
}

void TTentativasChave::Acertou(const QString& endereco) {
    std::scoped_lock trava(m_mutex);
    m_enderecos.erase(endereco);
}
