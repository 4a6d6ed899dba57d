/*
 * Frames lines out of an appended buffer, keeping an unread start and a resume point so repeated
 * calls do not rescan bytes.
 */
#include "LeitorLinhas.h"

TLeitorLinhas::Estado TLeitorLinhas::Proxima(QByteArray* linha) {
    if (m_longaDemais) {
        return Estado::LongaDemais;
    }
    const qsizetype fim = m_buffer.indexOf('\n', std::max(m_busca, m_inicio));
    if (fim < 0) {
        m_busca = m_buffer.size();
        if (m_buffer.size() - m_inicio > m_limite) {
            m_longaDemais = true;
            return Estado::LongaDemais;
        }
        return Estado::Incompleta;
    }
    qsizetype tamanho = fim - m_inicio;
    if (tamanho > m_limite) {
        m_longaDemais = true;
        return Estado::LongaDemais;
    }
    if (tamanho > 0 && m_buffer.at(fim - 1) == '\r') {
        --tamanho;
    }
    *linha = m_buffer.mid(m_inicio, tamanho);
    m_inicio = fim + 1;
    m_busca = m_inicio;
    // Drop what was consumed once it is worth the copy.
    if (m_inicio > 65536 && m_inicio * 2 > m_buffer.size()) {
        m_buffer.remove(0, m_inicio);
        m_busca -= m_inicio;
        m_inicio = 0;
    }
    return Estado::Linha;
}
