/*
 * Keeps a bool under a mutex with a condition variable: Ocupar waits up to its deadline for the
 * bool to clear and then sets it, and Liberar clears it and wakes every waiter.
 */
#include "GradeOcupada.h"

bool TGradeOcupada::Ocupar(std::chrono::milliseconds limite) {
    std::unique_lock trava(m_mutex);
    if (!m_liberada.wait_for(trava, limite, [this] { return !m_ocupada; })) {
        return false;
    }
    m_ocupada = true;
    return true;
}

void TGradeOcupada::Liberar() {
    {
        std::scoped_lock trava(m_mutex);
        m_ocupada = false;
    }
    m_liberada.notify_all();
}

bool TGradeOcupada::Ocupada() const {
    std::scoped_lock trava(m_mutex);
    return m_ocupada;
}
