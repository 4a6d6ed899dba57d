/*
 * Runs one dialer tick. It reads the shared confirmation counter in TEstadoDiscador to choose
 * between a presence poll and a dial request, sends each command's first letter through the
 * matching exchange, and writes the resulting status text and colour back to the shared state.
 */
#include "DiscadorTimer.h"

#include <QStringList>

#include "EstadoDiscador.h"

namespace {

// The status literals contain accented letters, so they are decoded as UTF-8.
QString Texto(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace

TDiscadorTimer::TDiscadorTimer(TEstadoDiscador& estado, TTroca acionar, TTroca consultar)
    : m_estado(estado), m_acionar(std::move(acionar)), m_consultar(std::move(consultar)) {}

bool TDiscadorTimer::Trocar(const TTroca& troca, QChar letra, const QString& ip) {
    try {
        // An empty std::function counts as no answer instead of throwing std::bad_function_call.
        return troca && troca(letra, ip);
    } catch (...) {
        return false;  // an error while sending counts as a missing answer
    }
}

void TDiscadorTimer::STLDiscadorTimer(const QString& tstIpDiscador, const QString& tstPortaIpDiscador) {
    bool numero = false;
    const int porta = tstPortaIpDiscador.toInt(&numero);
    const bool temEndereco = !tstIpDiscador.isEmpty();
    // Polling accepts any nonzero port, negatives included, while dialing needs a positive one; an
    // unparsable port gives 0 and fails both.
    if (m_estado.ConfirmaDiscador() < 2) {
        Consultar(tstIpDiscador, temEndereco && numero && porta != 0);
    } else {
        Acionar(tstIpDiscador, temEndereco && numero && porta > 0);
    }
}

void TDiscadorTimer::Consultar(const QString& ip, bool enderecoValido) {
    if (!enderecoValido) {
        m_estado.SetStatus(TEstadoDiscador::kCorNaoLocalizado, Texto(kNaoLocalizado));
        return;
    }
    // Only polling resets the event counter; dialing leaves it as it is.
    m_estado.ZerarGravarLogEventoDisc();
    for (const QString& comando : m_estado.AcionarDiscador()) {
        if (comando.isEmpty()) {
            continue;
        }
        // Each command overwrites the status, so the answer to the last non-empty command is what
        // stays shown; with no non-empty command the status is left untouched.
        if (Trocar(m_consultar, comando.at(0), ip)) {
            m_estado.SetStatus(TEstadoDiscador::kCorLocalizado, Texto(kLocalizadoRepouso));
        } else {
            m_estado.SetStatus(TEstadoDiscador::kCorNaoLocalizado, Texto(kNaoLocalizado));
        }
    }
}

void TDiscadorTimer::Acionar(const QString& ip, bool enderecoValido) {
    if (!enderecoValido) {
        m_estado.SetStatus(TEstadoDiscador::kCorNaoLocalizado, Texto(kNaoLocalizadoAcionando));
        return;
    }
    for (const QString& comando : m_estado.AcionarDiscador()) {
        if (comando.isEmpty()) {
            continue;
        }
        if (Trocar(m_acionar, comando.at(0), ip)) {
            m_estado.SetStatus(TEstadoDiscador::kCorLocalizado, Texto(kLocalizadoDiscando));
        } else {
            m_estado.SetStatus(TEstadoDiscador::kCorNaoLocalizado, Texto(kNaoLocalizadoAcionando));
        }
    }
}
