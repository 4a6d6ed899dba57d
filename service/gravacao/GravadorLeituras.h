#pragma once

#include <mutex>

#include <QDateTime>
#include <QList>
#include <QString>

#include "LinhaLeitura.h"
#include "ParametrosServico.h"

class TConexaoBanco;
class TConfigIni;

// The worker's recording step: when the recording interval has passed, every valid reading becomes one
// row of TEMPERATURA_UMIDADE (each row its own transaction; a failing row is rolled back, logged and the
// others still go in) and, when enabled, one line of the monthly temperature and humidity files. The
// step works on a copy of the readings table and is handed "now", so it can be driven by tests. A value
// text that is not a number stops the step before anything is written; the last-recording moment is then
// unchanged and the next cycle tries again. Worker thread; the last-recording moment may be set or read
// from any thread.
class TGravadorLeituras {
  public:
    // Both must outlive this object.
    TGravadorLeituras(TConexaoBanco& bancoLeituras, TConfigIni& log);
    TGravadorLeituras(const TGravadorLeituras&) = delete;
    TGravadorLeituras& operator=(const TGravadorLeituras&) = delete;

    // tdtUltGravacaoTemperatura; the service sets it to "now" at creation.
    void DefinirUltimaGravacao(const QDateTime& momento);
    QDateTime UltimaGravacao() const;

    void MonitorarGravarTempUmidBanco(const QList<TLinhaLeitura>& TeTemperatura,
                                      const TParametrosServico& parametros, const QDateTime& agora);
    void GravarLeituras(const QList<TLinhaLeitura>& TeTemperatura, const TParametrosServico& parametros,
                        const QDateTime& tdtDataHoraAtual);
    // One row; false (after rolling back and logging) when the insert or its commit failed. A value text
    // that is not a number raises std::invalid_argument before the insert.
    bool GravarTemperaturaDB(const TLinhaLeitura& linha, const QDateTime& momento);

  private:
    void GravarArquivo(const QString& base, const QString& erro, const QList<TLinhaLeitura>& TeTemperatura,
                       bool umidade, const QDateTime& momento);
    QString PrepararArquivo(const QString& base, const QDate& data);

    TConexaoBanco& m_banco;
    TConfigIni& m_log;
    mutable std::mutex m_mutex;
    QDateTime tdtUltGravacaoTemperatura;  // guarded by m_mutex
};
