/*
 * Keeps, under one mutex, the set of connections that switched reading off.
 * EstadoProcesso::LeituraAtiva is switched under the same lock, so the flag and the set change
 * together.
 */
#include "ControleLeituraRemoto.h"

#include <atomic>

#include "EstadoProcesso.h"

TControleLeituraRemoto& TControleLeituraRemoto::DoProcesso() {
    static TControleLeituraRemoto controle;
    return controle;
}

quint64 TControleLeituraRemoto::NovaConexao() {
    static std::atomic<quint64> proxima{1};
    // Atomic post-increment: concurrent callers each get a distinct number, starting at 1.
    return proxima++;
}

void TControleLeituraRemoto::Ligar() {
    std::scoped_lock trava(m_mutex);
    m_conexoes.clear();
    EstadoProcesso::LeituraAtiva = true;
}

void TControleLeituraRemoto::Desligar(quint64 conexao) {
    std::scoped_lock trava(m_mutex);
    m_conexoes.insert(conexao);
    EstadoProcesso::LeituraAtiva = false;
}

bool TControleLeituraRemoto::ConexaoEncerrada(quint64 conexao, bool religar) {
    std::scoped_lock trava(m_mutex);
    // Reading comes back on only for a connection that was in the set and is the last one, with
    // "religar" true and reading still off. With two holders, the first to end gets false and the
    // second gets true.
    if (!m_conexoes.remove(conexao) || !m_conexoes.isEmpty() || !religar || EstadoProcesso::LeituraAtiva) {
        return false;
    }
    EstadoProcesso::LeituraAtiva = true;
    return true;
}
