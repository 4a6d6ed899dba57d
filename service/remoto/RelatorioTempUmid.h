#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "TabelaRemota.h"

class TConfigIni;
class TVinculoServico;

// The eight text arguments of GetRelatorio_Temp_Umid, in call order.
struct TArgumentosRelatorio {
    QString pstSeparadorDecimal;
    QString pstParamFormatDate;
    QString pstParamFormatTime;
    QString pstSensor;
    QString pstTipoLeitura;  // "T", "U" (or "E", treated like "U")
    QString pstTipoRel;      // "R" list, "G" graph, "E" events
    QString pstDtInicio;     // dd/MM/yyyy
    QString pstDtFinal;
};

// The report query: checks the arguments, runs the statement of the report kind on the readings
// database and builds the report table with each sensor's name and limits from the sensor list; event
// reports also carry each event's kind and sensor (columns TPEVENTO and SENSOREVENTO). Report calls of
// all connections run one after the other (one process-wide lock around the whole call). A period of
// more than 31 calendar days (PeriodoRelatorio) is refused with TRecusaMetodo; other failures are logged
// as "GetRELATORIO_TEMP_UMID " + phase + " " + message and give no table.
class TRelatorioTempUmid {
  public:
    // "vinculo" and "log" must outlive the object.
    TRelatorioTempUmid(TVinculoServico& vinculo, TConfigIni& log) : m_vinculo(vinculo), m_log(log) {}

    std::optional<TTabelaRemota> Executar(const TArgumentosRelatorio& a);
    // The same table as JSON text, written row by row as the database gives them: a month of readings
    // is never held as a table, and the answer is built once.
    std::optional<QByteArray> ExecutarJson(const TArgumentosRelatorio& a);

    // The statement for a report kind, lines joined by CR LF.
    static QString Instrucao(QChar tipoRel, QChar tipoLeitura);
    // A day written day/month/year; the separator may be any non-digit (the client writes its own).
    static std::optional<QDate> LerData(const QString& texto);
    static QList<TColunaRemota> Colunas();

  private:
    // Runs the query and hands every row to "linha"; false after a logged failure.
    bool Consultar(const TArgumentosRelatorio& a, const std::function<void(QVariantList&&)>& linha);
    void Verificar(const TArgumentosRelatorio& a);
    void Log(const QString& linha) noexcept;

    TVinculoServico& m_vinculo;
    TConfigIni& m_log;
};
