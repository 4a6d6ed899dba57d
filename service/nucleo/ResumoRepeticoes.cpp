/*
 * Decides, per key, whether a repeated log line is written now or only counted. Registrar and
 * Vencidas share one map of open windows, so the caller must call Vencidas from time to time for
 * counted keys to be reported and their windows restarted.
 */
#include "ResumoRepeticoes.h"

bool TResumoRepeticoes::Registrar(const QString& chave, Relogio::time_point agora, const QString& resumo) {
    const auto it = m_chaves.find(chave);
    // A new key, or one whose window ended with nothing counted, opens a fresh window and is
    // written. For example, with a 60 s window, a key seen at 0 s and again at 70 s with nothing
    // counted is written both times.
    if (it == m_chaves.end() || (agora - it->second.inicio >= m_janela && it->second.contadas == 0)) {
        m_chaves[chave] = TJanela{agora, 0, resumo};
        return true;
    }
    // Within the window, or after it with a summary still due: counted, to go with that summary.
    ++it->second.contadas;
    it->second.resumo = resumo;
    return false;
}

QList<TResumoRepeticoes::TVencida> TResumoRepeticoes::Vencidas(Relogio::time_point agora, bool todas) {
    QList<TVencida> vencidas;
    for (auto it = m_chaves.begin(); it != m_chaves.end();) {
        TJanela& j = it->second;
        if (!todas && agora - j.inicio < m_janela) {
            ++it;
            continue;
        }
        if (j.contadas == 0) {
            it = m_chaves.erase(it);
            continue;
        }
        vencidas.append({it->first, j.resumo, j.contadas});
        // The window restarts at "agora" with nothing counted, so the key is forgotten at its next
        // expiry unless new occurrences arrive first.
        j = TJanela{agora, 0, j.resumo};
        ++it;
    }
    return vencidas;
}
