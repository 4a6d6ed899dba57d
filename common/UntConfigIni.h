#pragma once

#include <atomic>
#include <chrono>
#include <mutex>

#include <QString>
#include <QStringList>

#include "ArquivoLog.h"

// The program's log writer and settings-file helper. One instance per program, owned by its main object
// and shared by every thread: log entries are appended to "LOGSERVER.txt" (kind 1) or "LOGCLIENT.txt"
// (kind 2) in the configured folder, one Windows-1252 line with CR LF per entry, the file opened and
// closed for each entry (TArquivoLog). Writing a log entry never raises: an entry the file cannot take
// (a full disk, a file-size limit) is counted and dropped whole, the first failure of an outage is said
// on stderr, and the first entry written afterwards is preceded by one line saying how long writing
// failed. With a rotation set, the file is rotated before it passes its size. Concurrent writers are
// serialised by the busy flag, a timed lock: a waiting writer sleeps until the lock is free, and one that
// cannot take it within the wait limit (15 000 ms) drops its entry silently. The service has one instance for
// its whole process (the remote interface's container writes through the same one), so every line of
// LOGSERVER.txt passes one lock. Settings operations read and write the INI file named by SetarNomeArquivoIni
// afresh on every call (no caching, no serialisation).
//
//   TConfigIni log;
//   log.SetarCaminhoArquivo("/opt/arvalis/");
//   log.SetTipoArquivoLog(1);
//   log.GravarLog("Iniciando ...");
class TConfigIni {
  public:
    TConfigIni() = default;
    TConfigIni(const TConfigIni&) = delete;
    TConfigIni& operator=(const TConfigIni&) = delete;

    void SetarCaminhoArquivo(const QString& pstArquivo);  // folder with trailing separator
    void SetarNomeArquivoIni(const QString& pstNomeArquivo);
    void SetTipoArquivoLog(qint16 pinTipo);
    // Every entry is also written to stderr (the service's debug runner).
    void SetEcoStderr(bool eco) { m_ecoStderr = eco; }
    // How long a writer waits for the busy flag; 15 000 ms unless a test shortens it.
    void SetLimiteEspera(std::chrono::milliseconds limite) { m_limiteEspera = limite; }

    // How far the log file may grow before it is rotated; never rotated unless set.
    void SetRotacao(const TRotacaoLog& rotacao);

    void GravarLog(const QString& pstString) noexcept;
    void GravarLogSemDataHora(const QString& pstString) noexcept;
    // Entries that could not be written to the file since start (dropped for lack of the busy flag
    // not included).
    long long FalhasGravacao() const { return m_arquivo.Falhas(); }

    QString LerArquivoConfiguracaoString(const QString& pstChave) const;
    QString LerArquivoConfiguracaoString2(const QString& pstChave, const QString& pstChave1) const;
    void GravarArquivoConfiguracaoString(const QString& pstChave, const QString& pstValor);
    QStringList ArquivoReadSections() const;
    QStringList ArquivoReadSection(const QString& pstSessao) const;
    void ApagarSessao(const QString& pstSessao);

    QString CaminhoLog() const;
    QString NomeArquivoIni() const { return m_nomeArquivoIni; }

    // Takes and releases the busy flag from outside; only tests use it to hold the writer. Liberar must
    // be called on the thread that took it.
    bool TentarBloquear() { return m_bloquear.try_lock(); }
    void Liberar() { m_bloquear.unlock(); }

  private:
    void Gravar(const QString& texto, bool comDataHora) noexcept;

    QString m_caminho;
    QString m_nomeArquivoIni;
    std::atomic<qint16> m_tipo{0};
    std::timed_mutex m_bloquear;  // fboBloquear
    TArquivoLog m_arquivo;        // guarded by m_bloquear
    std::chrono::milliseconds m_limiteEspera{15000};
    bool m_ecoStderr = false;
};
