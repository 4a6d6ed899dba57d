#pragma once

#include <atomic>
#include <mutex>

#include <QString>
#include <QStringList>

// What the dialer's two sides share: the alarm confirmation counter and the event counter (written by
// the worker's MonitorarAcionar, read or reset by the timer tick on the main thread), the command list
// ttyAcionarDiscador and the status text with its colour (written by the tick, read by the remote
// interface and the page). Safe on any thread.
class TEstadoDiscador {
  public:
    static constexpr const char* kCorLocalizado = "clBlue";
    static constexpr const char* kCorNaoLocalizado = "clRed";

    TEstadoDiscador() = default;
    TEstadoDiscador(const TEstadoDiscador&) = delete;
    TEstadoDiscador& operator=(const TEstadoDiscador&) = delete;

    // Both counters to 0 (each configuration load).
    void Reiniciar();

    int ConfirmaDiscador() const { return tinConfirmaDiscador.load(); }
    void SetConfirmaDiscador(int valor) { tinConfirmaDiscador = valor; }
    int IncrementarConfirmaDiscador() { return ++tinConfirmaDiscador; }
    int GravarLogEventoDisc() const { return tinGravarLogEventoDisc.load(); }
    int IncrementarGravarLogEventoDisc() { return ++tinGravarLogEventoDisc; }
    void ZerarGravarLogEventoDisc() { tinGravarLogEventoDisc = 0; }

    QStringList AcionarDiscador() const;
    void SetAcionarDiscador(const QStringList& comandos);

    void SetStatus(const QString& cor, const QString& status);
    QString StatusDiscador() const;  // tstStatusDiscador, empty before the first tick
    QString CorStatusDiscador() const;
    // Colour + "||" + status: "||" before the first tick (GetStatusDiscador).
    QString GetStatusDiscador() const;

  private:
    std::atomic<int> tinConfirmaDiscador{0};
    std::atomic<int> tinGravarLogEventoDisc{0};

    mutable std::mutex m_mutex;
    QStringList ttyAcionarDiscador{QStringLiteral("P")};  // guarded by m_mutex
    QString tstStatusDiscador;                            // guarded by m_mutex
    QString m_corStatus;                                  // guarded by m_mutex
};
