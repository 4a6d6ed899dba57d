#pragma once

#include <chrono>
#include <mutex>

#include <QString>

#include "ResumoRepeticoes.h"

class TConfigIni;

// Log lines that a peer can repeat at will (failed logins, connections, refusals), written through
// TResumoRepeticoes: the first of a key at once, the rest of its minute as one summary line with their
// number, so a flood writes a line a minute instead of one per attempt. Descarregar writes the
// summaries that are due; its owner calls it from a timer every few seconds, and the destructor writes
// what is still counted. Thread-safe.
//
//   TLogResumido resumo(log);
//   resumo.Gravar("auth " + ip, "[12:00:01 " + ip + "] authentication failed for /",
//                 "[" + ip + "] authentication failed: mais %1 tentativa(s) no último minuto");
class TLogResumido {
  public:
    // "log" must outlive this object.
    explicit TLogResumido(TConfigIni& log, std::chrono::milliseconds janela = std::chrono::minutes(1));
    ~TLogResumido();
    TLogResumido(const TLogResumido&) = delete;
    TLogResumido& operator=(const TLogResumido&) = delete;

    // "resumo" is the key's summary line, "%1" standing for the number of lines left out.
    void Gravar(const QString& chave, const QString& linha, const QString& resumo);
    void Descarregar();

  private:
    void Escrever(const QList<TResumoRepeticoes::TVencida>& vencidas);

    TConfigIni& m_log;
    std::mutex m_mutex;
    TResumoRepeticoes m_resumo;  // guarded by m_mutex
};
