#pragma once

#include <atomic>
#include <optional>

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>

// How far a log file may grow: once an entry would take it past "bytesMaximos", the file becomes
// NAME.1.ext (NAME.1 becomes NAME.2, ..., the one past "arquivosAntigos" is removed) and a new file is
// started. bytesMaximos 0: the file is never rotated. Plain value.
struct TRotacaoLog {
    qint64 bytesMaximos = 0;
    int arquivosAntigos = 0;
};

// One plain-text log file written entry by entry (Windows-1252, CR LF, opened and closed for each
// entry): it never raises. An entry that cannot be written whole is counted and its partial bytes are
// cut off again, so the file never holds a torn line; the first entry written after such an outage is
// preceded by one line saying how long writing failed and how many entries were lost (LinhaRetomada).
// Not thread-safe: its owner serialises the calls (TConfigIni's busy flag, the trace's mutex); Falhas
// may be read from any thread.
//
//   TArquivoLog log;
//   log.DefinirCaminho("/var/lib/arvalis/LogSocks.txt");
//   log.DefinirRotacao({10 * 1024 * 1024, 5});
//   log.Acrescentar("dd/mm/yyyy ... texto");
class TArquivoLog {
  public:
    TArquivoLog() = default;
    TArquivoLog(const TArquivoLog&) = delete;
    TArquivoLog& operator=(const TArquivoLog&) = delete;

    void DefinirCaminho(const QString& caminho) { m_caminho = caminho; }
    const QString& Caminho() const { return m_caminho; }
    void DefinirRotacao(const TRotacaoLog& rotacao) { m_rotacao = rotacao; }

    // Appends "linha" and CR LF. False (counted, never raised) when the entry could not be written;
    // "erro" then receives the reason, and "inicioFalha" is true when this failure starts an outage.
    bool Acrescentar(const QString& linha, QString* erro = nullptr, bool* inicioFalha = nullptr);
    // Entries that could not be written since this object was made.
    long long Falhas() const { return m_falhas.load(); }

    // The file that an older generation gets: "/x/LOGSERVER.txt", 2 -> "/x/LOGSERVER.2.txt".
    static QString NomeAntigo(const QString& caminho, int geracao);
    // The line written when writing works again after an outage, without its time stamp.
    static QString LinhaRetomada(const QDateTime& inicio, const QDateTime& fim, qint64 duracaoMs,
                                 long long perdidas, const QString& motivo);
    // A duration as people read it: "850 ms", "12 s", "4 min 05 s", "2 h 03 min 15 s".
    static QString TextoDuracao(qint64 ms);

  private:
    struct TInterrupcao {
        QDateTime inicio;
        QElapsedTimer relogio;
        long long perdidas = 0;
        QString motivo;
    };

    bool Escrever(const QByteArray& bytes, QString* erro);
    void Rotacionar();

    QString m_caminho;
    TRotacaoLog m_rotacao;
    std::optional<TInterrupcao> m_interrupcao;
    std::atomic<long long> m_falhas{0};
};
