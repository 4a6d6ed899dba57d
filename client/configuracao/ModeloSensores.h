#pragma once

#include <functional>

#include <QAbstractTableModel>
#include <QList>
#include <QLocale>

#include "RegrasEdicao.h"

class TTabelaRemota;

// One row of the sensor editing table teSensor.
struct TLinhaSensor {
    int Sensor = 0;
    QString NomeSensor;
    RegrasEdicao::Valor TemperaturaMinima;
    RegrasEdicao::Valor TemperaturaMaxima;
    RegrasEdicao::Valor UmidadeMinima;
    RegrasEdicao::Valor UmidadeMaxima;
    QString IP;  // null when never filled in
    int Porta = 8204;
    QString Testar;
    QString Resultado;
    QString Status;              // "S" monitored, "N" not
    bool StatusBoolean = false;  // the grid's check box
};

// The sensor editing table teSensor as the grid of the configuration dialog shows it, with the
// address-check table MemValidarIpSensor beside it. While the validation switch is on, every value
// stored into a limit or the address passes the field checks first; a refused value is reported to
// "aoRecusar" (the key of its message) and not stored. Rows are never added by editing: the count is
// set with Redimensionar. Lives on the UI thread, owned by the dialog.
class TModeloSensores : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Coluna {
        kMonitorar,
        kSensor,
        kNome,
        kTpMin,
        kTpMax,
        kUmMin,
        kUmMax,
        kIP,
        kPorta,
        kTestar,
        kResultado,
        kColunas
    };

    explicit TModeloSensores(QObject* pai = nullptr);

    // The service's sensor list (GetListaSensor), columns copied by position.
    void Carregar(const TTabelaRemota& lista);
    void DefinirLinhas(const QList<TLinhaSensor>& linhas);
    const QList<TLinhaSensor>& Linhas() const { return m_linhas; }
    const QList<RegrasEdicao::TIpSensor>& MemValidarIpSensor() const { return m_memValidar; }

    // tboValidarTelaSensor.
    void ControlarValidacaoTelaSensor(bool ligada) { m_validar = ligada; }
    bool Validando() const { return m_validar; }
    void DefinirAoRecusar(std::function<void(const char* chave)> f) { m_aoRecusar = std::move(f); }
    // Shown numbers use this locale's decimal separator; typed ones may use either.
    void DefinirLocal(const QLocale& local) { m_local = local; }

    // Rebuilds the table to "n" sensors: known numbers keep their values, new ones get the defaults.
    void Redimensionar(int n);
    // The result of a device test of row "linha" ("OK" / "falha").
    void DefinirResultado(int linha, const QString& resultado);

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& i, int papel = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& i, const QVariant& valor, int papel = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel = Qt::DisplayRole) const override;

  private:
    QString TextoNumero(const RegrasEdicao::Valor& v) const;
    const char* Checar(int coluna, const TLinhaSensor& nova) const;
    void RefazerMemValidar();

    QList<TLinhaSensor> m_linhas;
    QList<RegrasEdicao::TIpSensor> m_memValidar;
    bool m_validar = false;
    QLocale m_local;
    std::function<void(const char*)> m_aoRecusar;
};
