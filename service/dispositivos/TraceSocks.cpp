/*
 * Writes the device trace under one mutex. The path and the rotation are changed under the same
 * lock that guards each append, so a change of file and a line being written never interleave.
 */
#include "TraceSocks.h"

#include <QDateTime>

void TTraceSocks::SetarArquivo(const QString& caminho) {
    std::scoped_lock trava(m_mutex);
    m_arquivo.DefinirCaminho(caminho);
}

void TTraceSocks::SetarRotacao(const TRotacaoLog& rotacao) {
    std::scoped_lock trava(m_mutex);
    m_arquivo.DefinirRotacao(rotacao);
}

QString TTraceSocks::Arquivo() const {
    std::scoped_lock trava(m_mutex);
    return m_arquivo.Caminho();
}

void TTraceSocks::Gravar(const QString& texto) {
    if (!m_ligado) {
        return;
    }
    // The time stamp is formatted before the lock is taken, so the locked part is only the append;
    // when no path is set the line is dropped.
    const QString linha =
        QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss:zzz")) + ' ' + texto;
    std::scoped_lock trava(m_mutex);
    if (!m_arquivo.Caminho().isEmpty()) {
        m_arquivo.Acrescentar(linha);
    }
}
