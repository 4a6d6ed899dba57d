#pragma once

#include <atomic>
#include <mutex>

#include <QString>

#include "ArquivoLog.h"

// The socket trace of the device links ("LogSocks.txt" in the program folder): when switched on, every
// line is appended as the time stamp "dd/mm/yyyy hh:nn:ss:zzz", a blank and the text, Windows-1252 with
// CR LF, the file opened and closed for each line and rotated like the service log (TArquivoLog). A trace
// that cannot be written is counted and dropped: it never fails the conversation it describes.
// Thread-safe; lines of concurrent writers do not mix.
class TTraceSocks {
  public:
    TTraceSocks() = default;
    TTraceSocks(const TTraceSocks&) = delete;
    TTraceSocks& operator=(const TTraceSocks&) = delete;

    void Ligar(bool ligado) { m_ligado = ligado; }
    bool Ligado() const { return m_ligado; }
    void SetarArquivo(const QString& caminho);
    void SetarRotacao(const TRotacaoLog& rotacao);
    QString Arquivo() const;
    void Gravar(const QString& texto);
    // Lines that could not be written since start.
    long long Falhas() const { return m_arquivo.Falhas(); }

  private:
    std::atomic<bool> m_ligado{false};
    mutable std::mutex m_mutex;
    TArquivoLog m_arquivo;  // guarded by m_mutex
};
