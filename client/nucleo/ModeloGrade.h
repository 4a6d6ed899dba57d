#pragma once

#include <array>

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QStringList>

#include "LinhaGrade.h"

class TSilencioSensores;

// The readings grid of the main window as one table: row r is sensor r + 1, columns Sensor,
// Temperatura, Umidade, Temp.Min., Temp.Max., Umid.Min., Umid.Max. The two grids of the window are two
// views of it (the first three columns and the last four) that share its selection and its vertical
// scroll. Besides its text each cell has a state (EstadoRole) that the views draw: a value out of its
// range, a reading that is missing (not yet read, a silent sensor, not monitored), or the service lost.
// UI thread.
//
//   TModeloGrade modelo(local);
//   modelo.Montar(quantidade, linhas);                   // names and limits; values "Sem sensor"
//   modelo.AtualizarLinha(linha, silencio);              // one refreshed row
//   modelo.MarcarConexaoPerdida(QDateTime::currentDateTime());
class TModeloGrade : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Coluna { kSensor, kTemperatura, kUmidade, kTempMin, kTempMax, kUmidMin, kUmidMax, kColunas };
    enum class Estado { Normal, ForaDaFaixa, SemLeitura, SemConexao };
    static constexpr int EstadoRole = Qt::UserRole + 1;

    explicit TModeloGrade(const QLocale& local, QObject* pai = nullptr);

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

    void DefinirCabecalhos(const QStringList& textos);
    // The grid layout: "quantidade" rows; each sensor of "linhas" numbered within them gets its name and
    // limits, its values "Sem sensor".
    void Montar(int quantidade, const QList<TLinhaGrade>& linhas);
    // Resetting the cells: every row that has a sensor shows "Sem sensor" as its values, in the normal
    // state (names and limits stay).
    void Resetar();
    // The service is lost since "desde": the values say so and every cell is greyed until the next
    // layout or refresh.
    void MarcarConexaoPerdida(const QDateTime& desde);
    // The value cells of the row of "linha" (texts as TextosGrade shows them, the missing readings split
    // by what they mean, the out-of-range state); false when a value is neither a code nor a number.
    bool AtualizarLinha(const TLinhaGrade& linha, const TSilencioSensores& silencio);

    QString Texto(int linha, int coluna) const;
    Estado EstadoCelula(int linha, int coluna) const;
    // Whether any row shows a value other than "Sem sensor" (a sensor answered).
    bool AlgumSensorLido() const;

  private:
    struct TCelula {
        QString texto;
        Estado estado = Estado::Normal;
        QString dica;
    };
    using TLinha = std::array<TCelula, kColunas>;
    void Emitir(int linha, int primeira, int ultima);
    void Valor(TCelula& c, const QString& valor, const QString& mostrar, double minimo, double maximo,
               bool temperatura, const QDateTime& ouvido) const;

    QLocale m_local;
    QStringList m_cabecalhos;
    QList<TLinha> m_linhas;
    QList<bool> m_temSensor;
};
