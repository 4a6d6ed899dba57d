/*
 * Formats stamped transcript lines and caps the list at kMaxLinhas plus one marker.
 */
#include "TranscricaoSmtp.h"

QString TTranscricaoSmtp::Linha(int idCliente, const QString& texto, const QDateTime& agora) {
    return agora.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QStringLiteral(" ID #") +
           QString::number(idCliente) + ' ' + texto;
}

void TTranscricaoSmtp::Registrar(const QString& texto, const QDateTime& agora) {
    if (m_linhas.size() < kMaxLinhas) {
        m_linhas << Linha(m_id, texto, agora);
    } else if (m_linhas.size() == kMaxLinhas) {
        m_linhas << Linha(m_id, QStringLiteral("... transcript truncated"), agora);
    }
}
