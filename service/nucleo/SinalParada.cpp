/*
 * Implements the stop token with four parts: a flag changed under a mutex, a condition variable
 * for timed waits, an eventfd made readable at the request, and a numbered map of observer
 * callbacks. Pedir signals through all of them, while Rearmar clears the flag and drains the
 * descriptor.
 */
#include "SinalParada.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "ManipuladorExcecao.h"

TSinalParada::TSinalParada() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

TSinalParada::~TSinalParada() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void TSinalParada::Pedir() {
    std::scoped_lock trava(m_mutex);
    // exchange lets only the first call go on, so later calls never write the descriptor again or
    // call the observers a second time.
    if (m_pedida.exchange(true)) {
        return;
    }
    if (m_fd >= 0) {
        const std::uint64_t um = 1;
        // Adding 1 to the eventfd counter makes the descriptor readable for poll until Rearmar
        // reads it back to zero; the flag and the condition variable carry the stop whatever write
        // returns.
        [[maybe_unused]] const auto r = ::write(m_fd, &um, sizeof um);
    }
    m_condicao.notify_all();
    // An observer that fails is logged and never keeps the others from hearing the stop.
    for (const auto& [numero, aoPedir] : m_observadores) {
        ManipuladorExcecao::Proteger(aoPedir);
    }
}

void TSinalParada::Rearmar() {
    std::scoped_lock trava(m_mutex);
    if (m_fd >= 0) {
        std::uint64_t valor = 0;
        // Reading an eventfd returns its counter and resets it to zero; on this non-blocking
        // descriptor, a read with no stop pending fails at once instead of waiting.
        [[maybe_unused]] const auto r = ::read(m_fd, &valor, sizeof valor);
    }
    m_pedida = false;
}

bool TSinalParada::Esperar(std::chrono::milliseconds tempo) const {
    std::unique_lock trava(m_mutex);
    // wait_for with a predicate returns true when the flag is set, so the negation is false both
    // when the stop ended the wait and when it had already come.
    return !m_condicao.wait_for(trava, tempo, [this] { return m_pedida.load(); });
}

int TSinalParada::Observar(std::function<void()> aoPedir) {
    std::scoped_lock trava(m_mutex);
    const int numero = m_proximo++;
    m_observadores.emplace(numero, std::move(aoPedir));
    return numero;
}

void TSinalParada::Esquecer(int numero) {
    std::scoped_lock trava(m_mutex);
    m_observadores.erase(numero);
}
