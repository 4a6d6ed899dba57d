#pragma once

#include <atomic>
#include <functional>
#include <mutex>

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include "RegistroEventos.h"

class TConexaoBanco;
class TConfigIni;

// The events log: one row of EVENTO per alert that went out or pop-up a client showed, while events are
// switched on (LOGEVENTOTXT). Inserts never overlap (one lock); a failing insert is logged with its data
// and never raised, so the notification that asked for it goes on. Any thread, each on its own connection.
class TRegistroEventosBD : public IRegistroEventos {
  public:
    // Both must outlive this object; "relogio" gives "now" (tests fix it).
    TRegistroEventosBD(TConexaoBanco& bancoLeituras, TConfigIni& log,
                       std::function<QDateTime()> relogio = &QDateTime::currentDateTime);

    // tboLogEvento of the last configuration load.
    void DefinirAtivo(bool tboLogEvento);

    void GravarLogEventoDB(int tipo, const QString& termometro, const QString& texto,
                           const QString& para) override;

    // The pop-up alerts of a client: line i of "eventos" (lines separated by CR LF) is recorded as kind 7
    // with the sensor number of line i of "sensores". A sensor line that is missing or not a number raises
    // std::invalid_argument before anything is recorded.
    void GravarEventoLogPopUp(const QString& sensores, const QString& eventos);
    // The (sensor number, event text) pairs of those two texts, checked as above; no I/O.
    static QList<QPair<int, QString>> LinhasPopUp(const QString& sensores, const QString& eventos);

    // Event rows whose insert failed since start.
    long long Falhas() const { return m_falhas.load(); }

    static constexpr int kEventoPopUp = 7;

  private:
    TConexaoBanco& m_banco;
    TConfigIni& m_log;
    std::function<QDateTime()> m_relogio;
    std::atomic<bool> tboLogEvento{true};
    std::mutex m_mutex;  // one event insert at a time
    std::atomic<long long> m_falhas{0};
};
