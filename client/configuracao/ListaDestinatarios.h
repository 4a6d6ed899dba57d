#pragma once

#include <functional>

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include "RegrasEdicao.h"

class TTabelaRemota;

// A recipient editing table (teEmailsLista or teSmsLista): rows of text fields, the grid's column
// "Conta" (the first field) and, when the fields hold "Nivel", the column "Nível" (the recipient's
// escalation level, edited in the grid on any row), the current row and the browse / insert state the
// buttons follow. A list from a service that sends no level keeps the field empty (the save then keeps
// what the service stores) and shows level 1, read-only. A new
// row passes the insert check first (the row limit), and is kept only when the row check accepts it and
// no other row has its account name (the service keeps one row per name); the checks return the refusal
// (its message key, nullptr when accepted). Lives on the UI thread, owned by the dialog.
//
//   TListaDestinatarios lista({"NomeConta", "dsPara", "Nivel"}, RegrasEdicao::ChecarInsercaoEmail,
//   checarLinha); if (!lista.Nova()) { lista.Salvar({"Plantão", "plantao@exemplo.com"}); }  // level 1
//   lista.setData(lista.index(0, TListaDestinatarios::kColunaNivel), "2");
class TListaDestinatarios : public QAbstractTableModel {
    Q_OBJECT
  public:
    using ChecagemInsercao = std::function<const char*(int linhas)>;
    using ChecagemLinha = std::function<RegrasEdicao::TRecusa(const QStringList& campos)>;
    static constexpr int kColunaNivel = 1;

    TListaDestinatarios(QStringList campos, ChecagemInsercao insercao, ChecagemLinha linha,
                        QObject* pai = nullptr);

    // The service's list: the fields taken by name.
    void Carregar(const TTabelaRemota& tabela);
    // The level may be edited (the list has the field and the service sent it).
    bool NivelEditavel() const { return m_nivel >= 0 && m_nivelDoServico; }
    void DefinirLinhas(const QList<QStringList>& linhas);
    const QList<QStringList>& Linhas() const { return m_linhas; }
    const QStringList& Campos() const { return m_campos; }

    bool Editando() const { return m_inserindo; }
    int Atual() const { return m_atual; }
    void DefinirAtual(int linha);
    QStringList LinhaAtual() const;

    // Each returns what refused it (its message key), or an empty refusal (nullptr). Salvar takes the
    // fields in order; those it does not give (the level) keep the new row's values.
    RegrasEdicao::TRecusa Nova();
    RegrasEdicao::TRecusa Salvar(const QStringList& campos);
    void Cancelar();
    void Apagar();

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& i, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;
    // The level column only: refused (false) unless RegrasEdicao::ChecarNivel accepts the text.
    bool setData(const QModelIndex& i, const QVariant& valor, int papel = Qt::EditRole) override;

  signals:
    // The state or the current row changed: the buttons and boxes are recomputed.
    void EstadoMudou();

  private:
    void Remover(int linha);
    QStringList LinhaVazia() const;

    QStringList m_campos;
    int m_nivel = -1;  // position of "Nivel" in the fields (-1: none)
    bool m_nivelDoServico = true;
    ChecagemInsercao m_checarInsercao;
    ChecagemLinha m_checarLinha;
    QList<QStringList> m_linhas;
    int m_atual = -1;
    bool m_inserindo = false;
    bool m_mudando = false;  // rows are being inserted or removed
};
