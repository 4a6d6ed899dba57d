#pragma once

#include <atomic>
#include <mutex>

#include <QString>

// The socket trace of the device links ("LogSocks.txt" in the program folder): when switched on, every
// line is appended as the time stamp "dd/mm/yyyy hh:nn:ss:zzz", a blank and the text, Windows-1252 with
// CR LF, the file opened and closed for each line. A trace that cannot be written is dropped: it never
// fails the conversation it describes. Thread-safe; lines of concurrent writers do not mix.
class TTraceSocks {
  public:
    TTraceSocks() = default;
    TTraceSocks(const TTraceSocks&) = delete;
    TTraceSocks& operator=(const TTraceSocks&) = delete;

    void Ligar(bool ligado) { m_ligado = ligado; }
    bool Ligado() const { return m_ligado; }
    void SetarArquivo(const QString& caminho);
    QString Arquivo() const;
    void Gravar(const QString& texto);

  private:
    std::atomic<bool> m_ligado{false};
    mutable std::mutex m_mutex;
    QString m_arquivo;  // guarded by m_mutex
};
