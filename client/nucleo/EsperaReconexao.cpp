/*
 * Proxima returns the stored pause capped at the ceiling, then doubles it.
 */
#include "EsperaReconexao.h"

#include <algorithm>

std::chrono::milliseconds TEsperaReconexao::Proxima() {
    const std::chrono::milliseconds esta = std::min(m_proxima, m_teto);
    m_proxima = std::min(m_proxima * 2, m_teto);
    return esta;
}
