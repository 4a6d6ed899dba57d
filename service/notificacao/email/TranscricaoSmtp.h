#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The transcript of one SMTP conversation: its lines, each "dd/mm/yyyy hh:nn:ss ID #<n> <text>",
// written to the service log as one unstamped entry when the conversation ends. A server that talks
// without end cannot make it grow: after kMaxLinhas lines one marker line closes it. Plain value.
class TTranscricaoSmtp {
  public:
    static constexpr qsizetype kMaxLinhas = 2000;

    explicit TTranscricaoSmtp(int idCliente = 0) : m_id(idCliente) {}

    void Registrar(const QString& texto, const QDateTime& agora = QDateTime::currentDateTime());
    // The lines joined by CR LF, so the log entry spans several lines.
    QString Texto() const { return m_linhas.join(QStringLiteral("\r\n")); }
    const QStringList& Linhas() const { return m_linhas; }
    static QString Linha(int idCliente, const QString& texto, const QDateTime& agora);

  private:
    int m_id;
    QStringList m_linhas;
};
