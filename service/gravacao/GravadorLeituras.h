#pragma once

#include <atomic>
#include <mutex>

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QString>

#include "LinhaLeitura.h"
#include "ParametrosServico.h"

class TConexaoBanco;
class TConfigIni;

// The worker's recording step: when the recording interval has passed, every valid reading becomes one
// row of TEMPERATURA_UMIDADE (each row its own transaction; a failing row is rolled back, logged and the
// others still go in) and, when enabled, one line of the monthly temperature and humidity files. The
// step works on a copy of the readings table and is handed "now", so it can be driven by tests. A row
// whose value is a sentinel or not a number is logged and left out. The last-recording moment moves as
// soon as the rows are in; a monthly file that cannot be written is logged and never stops the step (the
// cycle's alerts must not depend on a text file). Rows that could not be inserted and monthly lines that
// could not be written are counted for /metrics. Worker thread; the last-recording moment and the
// counters may be set or read from any thread.
class TGravadorLeituras {
  public:
    // Both must outlive this object. The last-recording moment starts at "now".
    TGravadorLeituras(TConexaoBanco& bancoLeituras, TConfigIni& log);
    TGravadorLeituras(const TGravadorLeituras&) = delete;
    TGravadorLeituras& operator=(const TGravadorLeituras&) = delete;

    // tdtUltGravacaoTemperatura; the service sets it to "now" again at the end of its creation. An
    // invalid moment counts as "recording due".
    void DefinirUltimaGravacao(const QDateTime& momento);
    QDateTime UltimaGravacao() const;
    // The latest recording moment the database holds for these sensors within the last "minutos"
    // minutes before "agora" (a moment after "agora", left by a clock set back, counts as "agora"), or
    // an invalid moment when there is none: a service that starts again then records at its first
    // cycle instead of one interval later, and never twice within an interval. Raises
    // TConexaoBanco::Erro when the database cannot be read.
    QDateTime UltimaGravacaoNoBanco(const QStringList& termometros, const QDateTime& agora, int minutos);

    void MonitorarGravarTempUmidBanco(const QList<TLinhaLeitura>& TeTemperatura,
                                      const TParametrosServico& parametros, const QDateTime& agora);
    void GravarLeituras(const QList<TLinhaLeitura>& TeTemperatura, const TParametrosServico& parametros,
                        const QDateTime& tdtDataHoraAtual);
    // One row; false (after rolling back and logging) when the insert or its commit failed. A value text
    // that is not a number raises std::runtime_error before the insert.
    bool GravarTemperaturaDB(const TLinhaLeitura& linha, const QDateTime& momento);

    // Since start: reading rows whose insert failed, and monthly file lines that could not be written.
    long long FalhasBanco() const { return m_falhasBanco.load(); }
    long long FalhasArquivo() const { return m_falhasArquivo.load(); }

  private:
    void GravarArquivo(const QString& base, const QString& erro, const QList<TLinhaLeitura>& TeTemperatura,
                       bool umidade, const QDateTime& momento);
    QString PrepararArquivo(const QString& base, const QDate& data);

    TConexaoBanco& m_banco;
    TConfigIni& m_log;
    mutable std::mutex m_mutex;
    QDateTime tdtUltGravacaoTemperatura;  // guarded by m_mutex
    std::atomic<long long> m_falhasBanco{0};
    std::atomic<long long> m_falhasArquivo{0};
};
