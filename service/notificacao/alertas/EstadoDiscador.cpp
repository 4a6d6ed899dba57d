/*
 * Guards the dialer's command list and status with one mutex, so the colour and the text are
 * always written and read as a pair. The two counters are atomics and need no lock.
 */
#include "EstadoDiscador.h"

// Only the atomics are reset, so no lock is taken; the command list and status keep their values.
void TEstadoDiscador::Reiniciar() {
    tinConfirmaDiscador = 0;
    tinGravarLogEventoDisc = 0;
}

QStringList TEstadoDiscador::AcionarDiscador() const {
    std::scoped_lock trava(m_mutex);
    return ttyAcionarDiscador;
}

void TEstadoDiscador::SetAcionarDiscador(const QStringList& comandos) {
    std::scoped_lock trava(m_mutex);
    ttyAcionarDiscador = comandos;
}

void TEstadoDiscador::SetStatus(const QString& cor, const QString& status) {
    std::scoped_lock trava(m_mutex);
    m_corStatus = cor;
    tstStatusDiscador = status;
}

QString TEstadoDiscador::StatusDiscador() const {
    std::scoped_lock trava(m_mutex);
    return tstStatusDiscador;
}

QString TEstadoDiscador::CorStatusDiscador() const {
    std::scoped_lock trava(m_mutex);
    return m_corStatus;
}

QString TEstadoDiscador::GetStatusDiscador() const {
    std::scoped_lock trava(m_mutex);
    return m_corStatus + "||" + tstStatusDiscador;
}
