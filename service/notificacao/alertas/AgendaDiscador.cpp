/*
 * Runs the dialer exchange off the timer's thread, one at a time, and re-arms the one-shot timer
 * only after each exchange ends.
 */
#include "AgendaDiscador.h"

#include "ManipuladorExcecao.h"

TAgendaDiscador::TAgendaDiscador(std::function<void()> troca, std::chrono::milliseconds intervalo,
                                 QObject* parent)
    : QObject(parent), m_troca(std::move(troca)) {
    m_pool.setMaxThreadCount(1);
    m_timer.setInterval(intervalo);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { Disparar(); });
}

TAgendaDiscador::~TAgendaDiscador() {
    // Cleared first so an exchange still on the pool does not re-arm the timer while the
    // destructor waits for it.
    m_ligada = false;
    m_timer.stop();
    m_pool.waitForDone();
}

void TAgendaDiscador::Ligar(bool ligado) {
    m_ligada = ligado;
    // Posted to the object's thread, because the QTimer may only be started or stopped there.
    QMetaObject::invokeMethod(this, [this] {
        if (m_ligada) {
            m_timer.start();
        } else {
            m_timer.stop();
        }
    });
}

// The tick, on the timer's thread: the exchange goes to the pool, which arms the next tick when done.
void TAgendaDiscador::Disparar() {
    if (!m_liberada || !m_ligada) {
        return;
    }
    m_pool.start([this] {
        ManipuladorExcecao::Proteger(m_troca);
        QMetaObject::invokeMethod(this, [this] { Rearmar(); });
    });
}

void TAgendaDiscador::Rearmar() {
    if (m_ligada) {
        m_timer.start();
    }
}
