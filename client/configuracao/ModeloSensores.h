#pragma once

#include <functional>

#include <QAbstractTableModel>
#include <QHash>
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
// stored into a name, a limit or the address passes the field checks first; a refused value is reported
// to "aoRecusar" and not stored. Limits keep two decimals, as the service does. Rows are never added by
// editing: the count is set with Redimensionar, and rows it drops come back, as they were, when the count
// is raised again. Lives on the UI thread, owned by the dialog.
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
    static QList<TLinhaSensor> LinhasDe(const TTabelaRemota& lista);
    void DefinirLinhas(const QList<TLinhaSensor>& linhas);
    const QList<TLinhaSensor>& Linhas() const { return m_linhas; }
    const QList<RegrasEdicao::TIpSensor>& MemValidarIpSensor() const { return m_memValidar; }

    // tboValidarTelaSensor.
    void ControlarValidacaoTelaSensor(bool ligada) { m_validar = ligada; }
    bool Validando() const { return m_validar; }
    void DefinirAoRecusar(std::function<void(const RegrasEdicao::TRecusa&)> f) { m_aoRecusar = std::move(f); }
    // What refuses "texto" typed into the cell "i" (an empty refusal when it is accepted or when the
    // validation switch is off); nothing is stored.
    RegrasEdicao::TRecusa Recusa(const QModelIndex& i, const QString& texto) const;
    // Shown numbers use this locale's decimal separator; typed ones may use either.
    void DefinirLocal(const QLocale& local) { m_local = local; }

    // Rebuilds the table to "n" sensors: known numbers keep their values (also those a smaller count
    // dropped before), new ones get the defaults.
    void Redimensionar(int n);
    // The highest sensor number (0 without rows): the count the grid stands for.
    int MaiorNumero() const;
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
    RegrasEdicao::TRecusa Checar(int coluna, const TLinhaSensor& nova) const;
    // The row "linha" with "texto" stored into column "coluna"; a limit that is not a number fills
    // "naoNumero".
    TLinhaSensor ComValor(int linha, int coluna, const QString& texto, bool* naoNumero) const;
    void RefazerMemValidar();

    QList<TLinhaSensor> m_linhas;
    QHash<int, TLinhaSensor> m_removidos;  // rows a smaller count dropped, by number
    QList<RegrasEdicao::TIpSensor> m_memValidar;
    bool m_validar = false;
    QLocale m_local;
    std::function<void(const RegrasEdicao::TRecusa&)> m_aoRecusar;
};
