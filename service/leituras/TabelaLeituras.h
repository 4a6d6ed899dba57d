#pragma once

#include <chrono>
#include <mutex>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "GradeOcupada.h"
#include "LinhaLeitura.h"
#include "RegistroSensor.h"

class TConfigIni;

// The latest reading of every sensor (TeTemperatura, one row per sensor number) and its displayable copy
// (teGridTemp) that clients and the status page receive. Owned by the service object; "log" must outlive
// it. Rebuilt by every configuration load (main or remote thread), updated by the worker after each
// sensor read, copied out by remote threads: every operation is safe on any thread. The grid copy follows
// the table under the busy flag GradeOcupada: writers wait for it at most 15 000 ms and then skip, the
// remote reader waits as long as its caller allows (LimitesMetodos::kEsperaGrade) and then fails.
//
//   tabela.Reconstruir(teSensor, tinQtdeSensor);                 // each configuration load
//   tabela.AtualizarLeitura(n, "+", "23,5", "61,0", false, false);  // after each sensor read
//   QList<TLinhaGrade> grade = tabela.CopiarGrade(limite);       // GetGridPrincipal
class TTabelaLeituras {
  public:
    explicit TTabelaLeituras(TConfigIni& log);
    TTabelaLeituras(const TTabelaLeituras&) = delete;
    TTabelaLeituras& operator=(const TTabelaLeituras&) = delete;

    // Rows 1..tinQtdeSensor with the sentinel "999999" and "Sem sensor", the limits of sensor n from
    // teSensor (those of the row before when sensor n has no entry), one log line per row, then the grid.
    void Reconstruir(const QList<TRegistroSensor>& teSensor, int tinQtdeSensor);

    // Applies one decoded sensor answer to the row of sensor "sensor" ("A": no sensor, "B": not
    // monitored, else the texts or, with the failure digits, "Falha no sensor"), then AtualizarGrade.
    // A value that is not a number (a garbled answer) is stored as that failure too, with one log line
    // per call, so the table only ever holds numbers and sentinels.
    void AtualizarLeitura(int sensor, const QString& sinal, const QString& temperatura,
                          const QString& umidade, bool semLeitorTemperatura, bool semLeitorUmidade);
    // Copies the row of sensor n into the grid under GradeOcupada; skipped when the flag stays taken.
    void AtualizarGrade(int sensor);
    // Rebuilds the whole grid from the table.
    void RecriarGrade();

    // The grid as the remote interface hands it out, copied under GradeOcupada; raises
    // std::runtime_error with "Não foi possivel ler dados da Temperatura" when the flag stays taken
    // longer than "limite". A blocking wait: the caller sleeps until the holder releases the flag.
    QList<TLinhaGrade> CopiarGrade(std::chrono::milliseconds limite) const;
    // A copy of TeTemperatura for the recording, page and alert steps; "geracao" (optional) receives
    // the number of the configuration load the copy belongs to.
    QList<TLinhaLeitura> Copiar(quint64* geracao = nullptr) const;
    int Quantidade() const;
    // TemperaturaMostrar of the row of sensor "sensor"; nullopt when the table has no such row.
    std::optional<QString> TemperaturaMostrar(int sensor) const;

    // The flag update of the dialer step: ForaFaixa / ForaFaixaUmidade of every row from the widened test.
    void AtualizarFlags(bool alertarUmidade);
    // Writes back the ForaFaixa / ForaFaixaUmidade of rows taken with Copiar (matched by Termometro);
    // ignored when a configuration load rebuilt the table since that copy was taken.
    void GravarFlags(const QList<TLinhaLeitura>& linhas, quint64 geracao);

    TGradeOcupada& GradeOcupada() const { return m_gradeOcupada; }
    // Waiting limit of the writers of the grid; tests shorten it.
    void SetLimiteEscrita(std::chrono::milliseconds limite);

  private:
    QList<TLinhaLeitura> MontarLinhas(const QList<TRegistroSensor>& teSensor, int quantidade,
                                      QStringList& linhasLog) const;
    static TLinhaGrade LinhaGrade(const TLinhaLeitura& linha);

    TConfigIni& m_log;
    mutable TGradeOcupada m_gradeOcupada;

    mutable std::mutex m_mutex;
    QList<TLinhaLeitura> TeTemperatura;  // guarded by m_mutex
    QList<TLinhaGrade> teGridTemp;       // guarded by m_mutex; follows TeTemperatura under GradeOcupada
    quint64 m_geracao = 0;               // guarded by m_mutex
    std::chrono::milliseconds m_limiteEscrita{15000};  // guarded by m_mutex
};
