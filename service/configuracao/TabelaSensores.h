#pragma once

#include <mutex>

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "ConexaoBanco.h"

#include "ColunaTabela.h"
#include "RegistroSensor.h"
#include "RegistroTrilha.h"

class TConexaoBanco;
class TConfigIni;
class TTrilhaAuditoria;

// The table SENSOR of the configuration database: its store operations and the list of its rows as
// last loaded (what GetListaSensor hands out). Column names that come from outside (an old settings
// file, the remote interface) are checked against the table's own columns before they reach a
// statement. Any thread; one lock for the table.
class TTabelaSensores {
  public:
    // Both must outlive this object.
    TTabelaSensores(TConexaoBanco& banco, TConfigIni& log);
    TTabelaSensores(const TTabelaSensores&) = delete;
    TTabelaSensores& operator=(const TTabelaSensores&) = delete;

    // -1: every sensor; otherwise the one numbered "sensor".
    void ApagarSessaoSensorDB(int sensor = -1);

    // The sensor insert: SetarParametroSensor keeps a value for one of its columns (kept across
    // inserts, as a prepared statement's parameters are); InsereSensor runs it. Unknown columns raise.
    void SetarParametroSensor(const QString& coluna, const QString& valor);
    void InsereSensor();
    // One insert with the given values: texts are converted for their column; other values
    // (numbers, null) are bound as they are. Columns not given are null.
    void InsereSensor(const QList<QPair<QString, QVariant>>& campos);

    // The writes a client asks for, each with its row of the audit trail in the same transaction
    // ("trilha"; none: the write alone). Clearing the table records every row it held; a sensor
    // inserted after that records a row (its columns before and after) only when it differs from the
    // row it had.
    void ApagarSessaoSensorDB(const TAutoria& autoria, TTrilhaAuditoria* trilha);
    void InsereSensor(const QList<QPair<QString, QVariant>>& campos, const TAutoria& autoria,
                      TTrilhaAuditoria* trilha);
    // A sensor row as the trail writes it: "COLUNA=valor" per insert column (CamposTrilha), limits
    // with two decimals.
    static QString TextoTrilha(const QHash<QString, QVariant>& valores);

    // Sets one column of sensor "sensor", creating the row first when there is none, in one transaction.
    // A name that is not a column of SENSOR is logged and skipped; a value the column cannot take raises.
    void GravarArquivoConfiguracao2BD(int sensor, const QString& coluna, const QString& valor);

    // The named column of the sensor's row as text; empty when there is no such row.
    QString LerCampoSensor(int sensor, const QString& coluna);
    // Every column of the sensor's row as text, keyed by upper-case name; empty when there is no row.
    QHash<QString, QString> LerSensor(int sensor);
    int QuantidadeSensores();

    // Reads "select * from SENSOR " into the list GetListaSensor hands out.
    void AbrirLista();
    QList<TRegistroSensor> ListaSensor() const;

    // The columns of the sensor insert, in the order of its statement.
    static const QStringList& ColunasInsercao();

    // A sensor record from the texts of one SENSOR row (as LerSensor gives them): an empty text clears
    // its field; the four limits are read with their decimal separator normalised
    // (NumeroDecimal::LerNormalizado) and a limit that is not a number raises std::invalid_argument.
    // Texts are kept whole: teSensor cuts them to its own field sizes.
    static TRegistroSensor Registro(const QHash<QString, QString>& campos);

  private:
    QHash<QString, QString> LerSensorSemTrava(int sensor, const QList<TColunaTabela>& colunas);
    QHash<QString, QVariant> ValoresInsercao(const QList<QPair<QString, QVariant>>& campos,
                                             const QList<TColunaTabela>& colunas);
    TParametrosSql ParametrosInsercao(const QHash<QString, QVariant>& valores,
                                      const QList<TColunaTabela>& colunas);
    void Inserir(const QHash<QString, QVariant>& valores, const QList<TColunaTabela>& colunas);
    QHash<int, QString> TextosBanco();  // every row as the trail writes it, by sensor number

    TConexaoBanco& m_banco;
    TConfigIni& m_log;
    mutable std::mutex m_mutex;
    QHash<QString, QVariant> m_parametrosInsercao;  // guarded by m_mutex
    QList<TRegistroSensor> m_lista;                 // guarded by m_mutex
    QHash<int, QString> m_apagados;                 // guarded by m_mutex: the rows the last clearing removed
};
