#pragma once

#include <optional>

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariant>

// Column types a table result may carry on the wire.
enum class TipoColuna { Texto, Inteiro, Real, Decimal, DataHora, Booleano };

struct TColunaRemota {
    QString nome;
    TipoColuna tipo = TipoColuna::Texto;
    int tamanho = 0;  // characters of a text column; 0 means unbounded
    bool obrigatorio = false;
};

// A table result of the remote interface: named, typed columns and rows of values (QVariant of the
// column's type, or a null QVariant). Text longer than its column is cut when the row is added.
// Plain value; encodes itself as {"colunas":[...],"linhas":[[...],...]} and decodes with full checks.
//
//   TTabelaRemota t({{"DSMENSAGEM", TipoColuna::Texto, 100, true}});
//   t.AdicionarLinha({QStringLiteral("Alerta")});
//   QJsonObject json = t.ParaJson();
class TTabelaRemota {
  public:
    TTabelaRemota() = default;
    explicit TTabelaRemota(QList<TColunaRemota> colunas);

    const QList<TColunaRemota>& Colunas() const { return m_colunas; }
    int IndiceColuna(const QString& nome) const;  // -1 when absent
    int QuantidadeLinhas() const { return static_cast<int>(m_linhas.size()); }
    const QVariantList& Linha(int i) const { return m_linhas.at(i); }
    QVariant Valor(int linha, const QString& coluna) const;

    // Missing trailing values become null; extra values are dropped; each value is converted to its
    // column's type (an unconvertible value becomes null).
    void AdicionarLinha(QVariantList valores);
    void Limpar() { m_linhas.clear(); }

    QJsonObject ParaJson() const;
    // nullopt and a reason in "erro" when the value is not a well-formed table.
    static std::optional<TTabelaRemota> DeJson(const QJsonValue& valor, QString* erro = nullptr);

    static QString NomeTipo(TipoColuna tipo);
    static std::optional<TipoColuna> TipoDeNome(const QString& nome);
    static constexpr const char* kFormatoDataHora = "yyyy-MM-ddTHH:mm:ss";

    bool operator==(const TTabelaRemota& outra) const;

  private:
    QList<TColunaRemota> m_colunas;
    QList<QVariantList> m_linhas;
};

// The JSON text of a table written row by row, without keeping the rows: the same table that
// TTabelaRemota::ParaJson gives (DeJson reads it back), for results too large to hold twice.
//
//   TTextoTabelaJson texto(colunas);
//   texto.AdicionarLinha({...});
//   QByteArray json = texto.Concluir();
class TTextoTabelaJson {
  public:
    explicit TTextoTabelaJson(QList<TColunaRemota> colunas);

    // Values converted as TTabelaRemota::AdicionarLinha converts them.
    void AdicionarLinha(QVariantList valores);
    int QuantidadeLinhas() const { return m_linhas; }
    QByteArray Concluir();

  private:
    QList<TColunaRemota> m_colunas;
    QByteArray m_texto;
    int m_linhas = 0;
};
